#pragma once

// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE end the program, but only from a safe place:
// the handler just notes the signal and wakes every wait.
void installSignalHandlers();

// A descriptor that becomes readable when a signal came; every wait polls it.
int signalWakeFd();

// If a signal came: restore the console, flush output, and die by that signal.
void handlePendingSignal();
