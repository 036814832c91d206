#include "platform/linux/events/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t stopAsked = 0; // Ctrl-Z
volatile sig_atomic_t continued = 0; // fg, bg, SIGCONT
int wakePipe[2] = {-1, -1};

void nothing() {}
void (*restoreConsole)() = nothing;
void (*retakeConsole)() = nothing;
void (*atEnd)() = nothing;

// SIGQUIT is a key on the keyboard (Ctrl-\) like SIGINT; SIGPIPE comes
// when a pipe's reader goes away under the program's standard output.
const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// From the first ending signal on, the program has this long to end: to
// reach a safe place and write out its standard output. A reader that takes
// nothing (a full pipe) must not keep it alive.
const unsigned endingBoundSeconds = 1;

void endingSet(sigset_t* set)
{
    sigemptyset(set);
    for (int sig : endingSignals)
        sigaddset(set, sig);
}

// Ends the program by the first ending signal, the terminal restored.
void dieNow()
{
    int sig = pendingSignal;
    restoreConsole();
    atEnd();
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, 0);
    raise(sig);
}

// The bound has run out: no flush, which is what did not finish.
void onEndingBound(int)
{
    dieNow();
}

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

// The first ending signal counts; any later one (Ctrl-C and Ctrl-\ at
// once, or timeout's second signal to the group) changes nothing: the
// program ends by the first once it reaches a safe place, or when the bound
// runs out.
void onSignal(int sig)
{
    int savedErrno = errno;
    if (!pendingSignal) {
        pendingSignal = sig;
        alarm(endingBoundSeconds);
        wakeWaits();
    }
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
    endingSet(&action.sa_mask); // one handler at a time
    sigaddset(&action.sa_mask, SIGTSTP);
    sigaddset(&action.sa_mask, SIGCONT);
    action.sa_flags = 0; // no SA_RESTART: a wait must come back to notice it
    sigaction(sig, &action, 0);
}

// Ctrl-Z: the shell gets its terminal back while the program is stopped,
// and the program takes it again when continued.
void stopNow()
{
    stopAsked = 0;
    restoreConsole();
    fflush(stdout);
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // returns once continued
    handle(SIGTSTP, onStopOrContinue);
    continued = 1;
}

} // namespace

void signalsKeepConsole(void (*restore)(), void (*retake)())
{
    restoreConsole = restore;
    retakeConsole = retake;
}

void signalsAtEnd(void (*cleanup)())
{
    atEnd = cleanup;
}

void installSignalHandlers()
{
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    for (int sig : endingSignals)
        handle(sig, onSignal);
    handle(SIGTSTP, onStopOrContinue);
    handle(SIGCONT, onStopOrContinue);
    struct sigaction bound = {};
    bound.sa_handler = onEndingBound;
    sigemptyset(&bound.sa_mask);
    sigaction(SIGALRM, &bound, 0);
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
        retakeConsole();
    }
    if (!pendingSignal)
        return;
    // No later signal may cut the flush's write short (it would fail with
    // EINTR and drop the rest); only the bound can end it.
    sigset_t ending;
    endingSet(&ending);
    sigprocmask(SIG_BLOCK, &ending, 0);
    restoreConsole();
    // A reader that has gone makes the flush fail, not end the program by
    // another signal than the one it got.
    signal(SIGPIPE, SIG_IGN);
    fflush(stdout);
    dieNow();
}
