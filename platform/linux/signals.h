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
