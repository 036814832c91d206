#pragma once

// Every signal whose default is to end the process (SIGINT, SIGTERM,
// SIGHUP, SIGUSR1, SIGALRM from outside, ...) ends the program the same
// way, but only from a safe place: the handler just notes the signal and
// wakes every wait.
// Ctrl-Z (SIGTSTP) stops it the same way: the console restored while it is
// stopped, taken again when it is continued.
void installSignalHandlers();

// A descriptor that becomes readable when a signal came; every wait polls it.
int signalWakeFd();

// If a signal came: restore the console, flush output, and die by that
// signal; or stop, or take the console again after a stop.
void handlePendingSignal();

// A step the far end must see whole is under way until `untilNs` (a byte
// has gone out and the program pauses before the byte that completes it):
// an ending signal that comes meanwhile is acted on once the step is over,
// at `untilNs` or at endingHoldEnd(), whichever is first.
void endingHoldUntil(long long untilNs);
void endingHoldEnd();
// While an ending signal waits for such a step: when it ends; else -1.
long long endingHeldUntilNs();
