// Runs before main: the programs themselves know nothing of consoles.
#include <stdlib.h>

#include "platform/windows/console/console_mode.h"
#include "platform/windows/console/console_screen.h"
#include "platform/windows/console/keyboard.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/startup/command_line.h"

namespace {

void atExit()
{
    consoleRestore();
    screenFlush();
}

__attribute__((constructor)) void startUp()
{
    screenStart();
    atexit(atExit); // what the answer prints reaches the screen too
    answerTheCommandLine();
    installCtrlHandler();
    consoleTake();
    keyboardStart();
}

} // namespace
