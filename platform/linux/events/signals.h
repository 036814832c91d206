#pragma once

// Every signal whose default is to end the process (SIGINT, SIGTERM,
// SIGHUP, SIGUSR1, SIGALRM from outside, ...) ends the program the same
// way, but only from a safe place: the handler just notes the signal and
// wakes every wait.
// Ctrl-Z (SIGTSTP) stops it the same way: the console restored while it is
// stopped, taken again when it is continued.
void installSignalHandlers();

// The console's part in a stop and an end: `restore` gives the terminal
// back (safe in a signal handler), `retake` takes it again once continued.
void signalsKeepConsole(void (*restore)(), void (*retake)());

// Runs when a signal ends the program, after the console is restored (the
// lock files' removal). Safe in a signal handler.
void signalsAtEnd(void (*cleanup)());

// Runs when a signal ends the program, at the safe place, before the
// output is written out: lines that must hand on what they hold first (a
// network line's unacknowledged bytes, then a close without a reset). It
// may take up to `boundNs` and must be done by `untilNs`; the ending's own
// bound grows by that much, so the program still always ends.
void signalsFinishFirst(void (*finish)(long long untilNs), long long boundNs);

// A descriptor that becomes readable when a signal came; every wait polls it.
int signalWakeFd();

// If a signal came: restore the console, flush output, and die by that
// signal; or stop, or take the console again after a stop.
void handlePendingSignal();

// While an ending signal waits for a step the far end must see whole
// (ending_hold.h): when the step ends; else -1. A wait ends by then.
long long endingHeldUntilNs();
