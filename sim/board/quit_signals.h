#pragma once
#include <csignal>

// SIGINT, SIGTERM and SIGHUP end the board; SIGPIPE is ignored (a socket
// whose peer went is noticed on the next read instead).
void catchQuitSignals();
// Set once a quit signal came.
extern volatile std::sig_atomic_t quitRequested;

// Holds the quit signals back outside the main wait, so one cannot slip in
// between the test of `quitRequested` and the wait; `waitMask` is the mask
// to wait with (ppoll), under which they are let through.
void holdQuitSignals(sigset_t& waitMask);
