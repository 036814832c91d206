#include "platform/linux/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/linux/console_terminal.h"

namespace {

volatile sig_atomic_t pendingSignal = 0;
int wakePipe[2] = {-1, -1};

void onSignal(int sig)
{
    int savedErrno = errno;
    if (pendingSignal) {
        // A second signal before the first was handled: the program is stuck
        // outside every wait. Restore the terminal here and go.
        consoleRestore();
        signal(sig, SIG_DFL);
        raise(sig);
    }
    pendingSignal = sig;
    char byte = 1;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // the pipe is full: a wake-up is already waiting
    }
    errno = savedErrno;
}

} // namespace

void installSignalHandlers()
{
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait must come back to notice it
    const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int sig : endingSignals)
        sigaction(sig, &action, 0);
}

int signalWakeFd()
{
    return wakePipe[0];
}

void handlePendingSignal()
{
    int sig = pendingSignal;
    if (!sig)
        return;
    consoleRestore();
    fflush(stdout);
    signal(sig, SIG_DFL);
    raise(sig);
}
