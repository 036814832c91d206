#pragma once
#include <windows.h>

// Ctrl-C, Ctrl-Break and the console's close end the program, but only
// from a safe place: the handler restores the console mode at once, marks
// the event and wakes every wait; the program then ends there. One that
// does not get there within a second is ended by the handler.
void installCtrlHandler();

// The console's part in an end: `restore` gives the console its mode back
// (safe from the handler's thread).
void ctrlKeepsConsole(void (*restore)());

// While Ctrl-C should come as a key (ctrl_c_key), a Ctrl-C event that comes
// all the same (Wine on a terminal makes one of it regardless) is handed
// to `asKey`, which puts the key where the keyboard reads it and says
// whether it did; then it ends nothing. Safe from the handler's thread.
void ctrlCMayBeKey(bool (*asKey)());

// Signalled once such an event came; every wait watches it.
HANDLE ctrlEvent();

// Ctrl-C typed, read by the program as a key and not sent on (ctrl_c_key):
// as though the event had come.
void ctrlTyped();

// If such an event came: flush output and end (STATUS_CONTROL_C_EXIT).
void handlePendingCtrl();
