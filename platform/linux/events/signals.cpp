#include "platform/linux/events/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/linux/events/ending_hold.h"
#include "platform/linux/system/clock.h"

namespace {

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t stopAsked = 0; // Ctrl-Z
volatile sig_atomic_t continued = 0; // fg, bg, SIGCONT
volatile sig_atomic_t boundArmed = 0;
bool alarmIgnored = false; // by whoever started the program: the bound still needs SIGALRM
int wakePipe[2] = {-1, -1};

void nothing() {}
void (*restoreConsole)() = nothing;
void (*retakeConsole)() = nothing;
void (*atEnd)() = nothing;
void (*finishFirst)(long long) = 0;
long long finishBoundNs = 0;

// Every signal whose default is to end the process (the real-time ones
// too, added at run time). SIGQUIT is a key on the keyboard (Ctrl-\) like
// SIGINT; SIGPIPE comes when a pipe's reader goes away under standard output.
const int endingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

// Those the kernel sends for a fault of the program's own: it cannot come
// back from one to a safe place.
const int faultSignals[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
const size_t faultCount = sizeof faultSignals / sizeof faultSignals[0];

bool isFault(int sig)
{
    for (int fault : faultSignals)
        if (fault == sig)
            return true;
    return false;
}

// What a fault's signal and SIGABRT, which meet the handler before ours,
// found there (a sanitizer's report of a fault): the faults' in their
// order, then SIGABRT's. Only these are kept, so that the start touches
// no more memory than that.
struct sigaction previous[faultCount + 1];

struct sigaction* previousOf(int sig)
{
    if (sig == SIGABRT)
        return &previous[faultCount];
    for (size_t i = 0; i < faultCount; i++)
        if (faultSignals[i] == sig)
            return &previous[i];
    return 0;
}

// From the first ending signal on, the program has this long to end: to
// reach a safe place and write out its standard output. A reader that takes
// nothing (a full pipe) must not keep it alive. The bound is our own
// SIGALRM, which the kernel sends (SI_KERNEL): one from outside is not it.
const unsigned endingBoundSeconds = 1;

template <typename F> void forEachEnding(F f)
{
    for (int sig : endingSignals)
        f(sig);
    for (int sig = SIGRTMIN, last = SIGRTMAX; sig <= last; sig++)
        f(sig);
}

// The ending signals, and what every handler blocks while it runs (those,
// Ctrl-Z and the continue: one handler at a time). Made once, when the
// handlers are installed.
sigset_t endingSignalSet;
sigset_t handlerMask;

void makeSets()
{
    sigemptyset(&endingSignalSet);
    forEachEnding([](int sig) { sigaddset(&endingSignalSet, sig); });
    handlerMask = endingSignalSet;
    sigaddset(&handlerMask, SIGTSTP);
    sigaddset(&handlerMask, SIGCONT);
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
// runs out. A fault, or an abort() of the program's own, cannot wait for a
// safe place: the terminal and the lock files are put right at once, and
// the signal meets what handled it before (the default: the process ends).
void onSignal(int sig, siginfo_t* info, void*)
{
    int savedErrno = errno;
    if (sig == SIGALRM && info->si_code == SI_KERNEL && boundArmed) {
        dieNow();
    } else if (sig == SIGALRM && alarmIgnored) {
        // one from outside, ignored as whoever started the program asked
    } else if ((isFault(sig) && info->si_code > 0) || (sig == SIGABRT && info->si_pid == getpid())) {
        restoreConsole();
        atEnd();
        sigaction(sig, previousOf(sig), 0);
        if (sig == SIGABRT)
            raise(sig); // sent, not a fault: nothing repeats it
    } else if (!pendingSignal) {
        pendingSignal = sig;
        boundArmed = 1;
        alarm(endingBoundSeconds);
        wakeWaits();
    }
    errno = savedErrno;
}

// Sets the handler and reads what was there in one call; a signal ignored
// by whoever started the program (nohup, a background job) is put back to
// ignored (SIGALRM only noted: the ending's bound needs it). While the
// handlers are installed the signals are blocked, so one that comes
// meanwhile meets either its handler or, ignored, is dropped.
void handle(int sig, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = handlerMask;
    action.sa_flags = 0; // no SA_RESTART: a wait must come back to notice it
    struct sigaction current;
    if (sigaction(sig, &action, &current) == 0 && current.sa_handler == SIG_IGN)
        sigaction(sig, &current, 0);
}

void handleEnding(int sig)
{
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_mask = handlerMask;
    action.sa_flags = SA_SIGINFO; // no SA_RESTART: a wait must come back to notice it
    struct sigaction before;
    if (sigaction(sig, &action, &before) != 0)
        return;
    if (struct sigaction* kept = previousOf(sig))
        *kept = before;
    if (before.sa_handler != SIG_IGN)
        return;
    if (sig == SIGALRM)
        alarmIgnored = true;
    else
        sigaction(sig, &before, 0);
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

void signalsFinishFirst(void (*finish)(long long untilNs), long long boundNs)
{
    finishFirst = finish;
    finishBoundNs = boundNs;
}

void installSignalHandlers()
{
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    makeSets();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &handlerMask, &before);
    forEachEnding(handleEnding);
    handle(SIGTSTP, onStopOrContinue);
    handle(SIGCONT, onStopOrContinue);
    sigprocmask(SIG_SETMASK, &before, 0);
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
    static bool endingBegun = false; // the waits of the ending come back here
    if (!pendingSignal || endingHeldUntilNs() >= 0 || endingBegun)
        return; // none, or one that waits for a step to finish
    endingBegun = true;
    // No later signal may cut the flush's write short (it would fail with
    // EINTR and drop the rest); only the bound can end it.
    sigset_t ending = endingSignalSet;
    sigdelset(&ending, SIGALRM);
    sigprocmask(SIG_BLOCK, &ending, 0);
    restoreConsole();
    if (finishFirst) {
        // The signal's wake-up is taken, so that the waits in it sleep.
        char buffer[16];
        while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
        unsigned boundSeconds = unsigned((finishBoundNs + 999999999LL) / 1000000000LL);
        alarm(endingBoundSeconds + boundSeconds);
        finishFirst(nowNs() + finishBoundNs);
        alarm(endingBoundSeconds);
    }
    // A reader that has gone makes the flush fail, not end the program by
    // another signal than the one it got.
    signal(SIGPIPE, SIG_IGN);
    fflush(stdout);
    dieNow();
}

long long endingHeldUntilNs()
{
    return pendingSignal ? holdEndsNs() : -1;
}
