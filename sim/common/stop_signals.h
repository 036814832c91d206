#pragma once
#include <signal.h>

namespace sim {

// SIGINT, SIGTERM and SIGHUP end a simulated peer: each sets a flag that its
// main loop reads. SIGPIPE is ignored (a socket whose peer went is noticed on
// the next read instead).
void catchStopSignals();
bool stopRequested();

// Holds the stop signals back outside the main wait, so that one cannot slip
// in between the test of stopRequested() and the wait; `waitMask` is the mask
// to wait under (ppoll), with them let through.
void holdStopSignals(sigset_t& waitMask);

} // namespace sim
