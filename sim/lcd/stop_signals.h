#pragma once
#include <signal.h>

namespace lcdsim {

// SIGINT, SIGTERM and SIGHUP end the program: each sets a flag that the
// main loop reads.
void installStopSignals();
bool stopRequested();

// Holds the stop signals back outside the loop's wait; `waitMask` is the
// mask to wait under (ppoll), with them let through.
void holdStopSignals(sigset_t& waitMask);

} // namespace lcdsim
