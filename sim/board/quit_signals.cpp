/*
 * Turns quit signals into a flag and keeps them blocked except under the mask handed back for the
 * wait.
 */
#include "sim/board/quit_signals.h"

volatile std::sig_atomic_t quitRequested = 0;

namespace {

const int quitSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onQuit(int) { quitRequested = 1; }

} // namespace

void catchQuitSignals()
{
    // SA_RESTART is not set, so a signal ends a blocking poll with EINTR.
    struct sigaction sa {};
    sa.sa_handler = onQuit;
    sigemptyset(&sa.sa_mask);
    for (int sig : quitSignals)
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void holdQuitSignals(sigset_t& waitMask)
{
    sigset_t held;
    sigemptyset(&held);
    for (int sig : quitSignals)
        sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &waitMask);
    for (int sig : quitSignals)
        sigdelset(&waitMask, sig);
}
