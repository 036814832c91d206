// Runs before main: the programs themselves know nothing of consoles.
#include <stdlib.h>

#include "platform/windows/console_mode.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/ctrl_events.h"
#include "platform/windows/keyboard.h"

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
