#include "platform/windows/events/ctrl_events.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

HANDLE pending = 0;
volatile LONG ending = 0;
void (*volatile consoleUndo)() = 0;
bool (*volatile ctrlCAsKey)() = 0;

void restoreConsole()
{
    if (void (*undo)() = consoleUndo)
        undo();
}

const DWORD endingBoundMs = 1000;

BOOL WINAPI onCtrl(DWORD type)
{
    if (bool (*asKey)() = ctrlCAsKey)
        if (type == CTRL_C_EVENT && asKey())
            return TRUE;
    restoreConsole();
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

void ctrlKeepsConsole(void (*restore)())
{
    consoleUndo = restore;
}

void ctrlCMayBeKey(bool (*asKey)())
{
    ctrlCAsKey = asKey;
}

HANDLE ctrlEvent()
{
    return pending;
}

void ctrlTyped()
{
    InterlockedExchange(&ending, 1);
    SetEvent(pending);
}

void handlePendingCtrl()
{
    if (!ending)
        return;
    restoreConsole();
    fflush(stdout);
    exit(STATUS_CONTROL_C_EXIT);
}
