#include "platform/linux/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/linux/console_terminal.h"

namespace {

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t stopAsked = 0; // Ctrl-Z
volatile sig_atomic_t continued = 0; // fg, bg, SIGCONT
int wakePipe[2] = {-1, -1};

void wakeWaits()
{
    char byte = 1;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // the pipe is full: a wake-up is already waiting
    }
}

void onStopOrContinue(int sig)
{
    int savedErrno = errno;
    if (sig == SIGTSTP)
        stopAsked = 1;
    else
        continued = 1;
    wakeWaits();
    errno = savedErrno;
}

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
    wakeWaits();
    errno = savedErrno;
}

// A signal ignored by whoever started the program (nohup, a background
// job) stays ignored.
void handle(int sig, void (*handler)(int))
{
    struct sigaction current;
    if (sigaction(sig, 0, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait must come back to notice it
    sigaction(sig, &action, 0);
}

// Ctrl-Z: the shell gets its terminal back while the program is stopped,
// and the program takes it again when continued.
void stopNow()
{
    stopAsked = 0;
    consoleRestore();
    fflush(stdout);
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // returns once continued
    handle(SIGTSTP, onStopOrContinue);
    continued = 1;
}

} // namespace

void installSignalHandlers()
{
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    // SIGQUIT is a key on the keyboard (Ctrl-\) like SIGINT; SIGPIPE comes
    // when a pipe's reader goes away under the program's standard output.
    const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    for (int sig : endingSignals)
        handle(sig, onSignal);
    handle(SIGTSTP, onStopOrContinue);
    handle(SIGCONT, onStopOrContinue);
}

int signalWakeFd()
{
    return wakePipe[0];
}

void handlePendingSignal()
{
    if (stopAsked && !pendingSignal)
        stopNow();
    if (continued) {
        continued = 0;
        consoleRetake();
    }
    int sig = pendingSignal;
    if (!sig)
        return;
    consoleRestore();
    // A reader that has gone makes the flush fail, not end the program by
    // another signal than the one it got.
    signal(SIGPIPE, SIG_IGN);
    fflush(stdout);
    signal(sig, SIG_DFL);
    raise(sig);
}
