/*
 * Turns the stop signals into a flag that a main loop polls.
 */
#include "sim/lcd/stop_signals.h"

namespace lcdsim {

namespace {

volatile sig_atomic_t stopFlag = 0;

void onStop(int)
{
    stopFlag = 1;
}

const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void installStopSignals()
{
    struct sigaction sa{};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    for (int sig : stopSignals)
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool stopRequested()
{
    return stopFlag != 0;
}

void holdStopSignals(sigset_t& waitMask)
{
    sigset_t hold;
    sigemptyset(&hold);
    for (int sig : stopSignals)
        sigaddset(&hold, sig);
    // A signal that comes between the loop's check of the flag and its wait stays pending until
    // ppoll opens the mask, so it still ends that wait.
    sigprocmask(SIG_BLOCK, &hold, &waitMask);
    for (int sig : stopSignals)
        sigdelset(&waitMask, sig);
}

} // namespace lcdsim
