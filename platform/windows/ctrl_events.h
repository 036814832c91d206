#pragma once
#include <windows.h>

// Ctrl-C, Ctrl-Break and the console's close end the program, but only
// from a safe place: the handler restores the console mode at once, marks
// the event and wakes every wait; the program then ends there. One that
// does not get there within a second is ended by the handler.
void installCtrlHandler();

// Signalled once such an event came; every wait watches it.
HANDLE ctrlEvent();

// If such an event came: flush output and end (STATUS_CONTROL_C_EXIT).
void handlePendingCtrl();
