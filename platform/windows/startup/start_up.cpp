// Runs before main: the programs themselves know nothing of consoles.
#include <stdlib.h>

#include "platform/windows/console/console_mode.h"
#include "platform/windows/console/console_screen.h"
#include "platform/windows/console/keyboard.h"
#include "platform/windows/events/ctrl_events.h"

namespace {

void atExit()
{
    consoleRestore();
    screenFlush();
}

__attribute__((constructor)) void startUp()
{
    screenStart();
    installCtrlHandler();
    consoleTake();
    keyboardStart();
    atexit(atExit);
}

} // namespace
