/*
 * Records stop signals in a flag read through stopRequested() and blocks them outside the main
 * wait.
 */
#include "sim/common/stop_signals.h"

namespace sim {

namespace {

volatile sig_atomic_t stopFlag = 0;

const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onStop(int) { stopFlag = 1; }

} // namespace

void catchStopSignals()
{
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    for (int sig : stopSignals)
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool stopRequested() { return stopFlag != 0; }

void holdStopSignals(sigset_t& waitMask)
{
    sigset_t held;
    sigemptyset(&held);
    for (int sig : stopSignals)
        sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &waitMask);
    // The earlier mask may already block these signals; taking them out makes sure the wait can be
    // interrupted.
    for (int sig : stopSignals)
        sigdelset(&waitMask, sig);
}

} // namespace sim
