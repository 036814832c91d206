#include "platform/windows/ctrl_events.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/windows/console_mode.h"

namespace {

HANDLE pending = 0;
volatile LONG ending = 0;

const DWORD endingBoundMs = 1000;

BOOL WINAPI onCtrl(DWORD)
{
    consoleRestore();
    InterlockedExchange(&ending, 1);
    SetEvent(pending);
    // Windows ends the process once this returns for a close; for Ctrl-C
    // it would go on. Either way the program has the bound to end itself.
    Sleep(endingBoundMs);
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

} // namespace

void installCtrlHandler()
{
    pending = CreateEventA(0, TRUE, FALSE, 0);
    SetConsoleCtrlHandler(onCtrl, TRUE);
}

HANDLE ctrlEvent()
{
    return pending;
}

void handlePendingCtrl()
{
    if (!ending)
        return;
    consoleRestore();
    fflush(stdout);
    exit(STATUS_CONTROL_C_EXIT);
}
