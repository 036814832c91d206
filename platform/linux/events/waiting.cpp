#include "platform/linux/events/waiting.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/linux/events/signals.h"
#include "platform/linux/system/clock.h"
#include "platform/linux/system/held_output.h"

namespace {

// The kernel may end a timed wait late by its timer slack, and a poll's
// timeout by a thousandth of its length besides (0.1 ms on 100 ms). The
// slack is made small; a wait longer than this ends on a timer of its own,
// which the kernel fires on time.
const long long timerSlackNs = 10 * 1000;
const long long ownTimerFromNs = 10 * 1000000LL;

void drainWakePipe()
{
    char buffer[16];
    while (read(signalWakeFd(), buffer, sizeof buffer) > 0) {
    }
}

// A timer on the monotonic clock, set to an absolute time; -1 when the
// system has none (the poll's own timeout then serves).
int deadlineTimer()
{
    static int fd = -2;
    if (fd == -2) {
        prctl(PR_SET_TIMERSLACK, (unsigned long)timerSlackNs, 0, 0, 0);
        fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    }
    return fd;
}

// The timer's expiry still reaches the process late by the time the kernel
// takes to wake it (tens of microseconds on a virtual machine). So it is
// aimed early by what that took in most recent waits (the 4th least of the
// last 16), and a wake-up that still comes before the deadline waits out
// the rest on the clock: a few microseconds of CPU now and then.
class WakeLateness {
public:
    long long marginNs() const
    {
        int n = count_ < samples ? count_ : samples;
        if (n == 0)
            return 0;
        long long sorted[samples];
        std::copy(late_, late_ + n, sorted);
        int pick = n < 4 ? 0 : 3;
        std::nth_element(sorted, sorted + pick, sorted + n);
        return sorted[pick];
    }
    void add(long long lateNs)
    {
        if (lateNs < 0)
            lateNs = 0;
        if (lateNs > maxMarginNs)
            lateNs = maxMarginNs;
        late_[count_++ % samples] = lateNs;
    }

private:
    static const int samples = 16;
    static constexpr long long maxMarginNs = 200 * 1000;
    long long late_[samples] = {};
    int count_ = 0;
};

WakeLateness wakeLateness;

long long wakeByNs = -1;

const int maxSources = 12;
WaitSource* sources[maxSources];
int sourceCount = 0;

bool armTimer(int fd, long long deadlineNs)
{
    itimerspec at = {};
    at.it_value.tv_sec = deadlineNs / 1000000000LL;
    at.it_value.tv_nsec = deadlineNs % 1000000000LL;
    return fd >= 0 && timerfd_settime(fd, TFD_TIMER_ABSTIME, &at, 0) == 0;
}

} // namespace

void wakeBy(long long deadlineNs)
{
    wakeByNs = deadlineNs;
}

void waitWatch(WaitSource& source)
{
    if (sourceCount < maxSources)
        sources[sourceCount++] = &source;
}

void waitForEvent(long long deadlineNs, bool keys)
{
    releaseHeldOutput(); // nothing printed waits while the program sleeps
    handlePendingSignal(); // one held back for a step may be due
    long long held = endingHeldUntilNs();
    if (held >= 0 && (deadlineNs < 0 || held < deadlineNs))
        deadlineNs = held;
    if (wakeByNs >= 0 && (deadlineNs < 0 || wakeByNs < deadlineNs))
        deadlineNs = wakeByNs;
    wakeByNs = -1;
    pollfd fds[maxSources + 2];
    WaitSource* watched[maxSources + 2] = {};
    int n = 0;
    fds[n++] = {signalWakeFd(), POLLIN, 0};
    for (int i = 0; i < sourceCount; i++) {
        int fd = -1;
        short events = 0;
        if (sources[i]->watch(keys, fd, events)) {
            watched[n] = sources[i];
            fds[n++] = {fd, events, 0};
        }
        long long decision = sources[i]->decisionNs(keys);
        if (decision >= 0 && (deadlineNs < 0 || decision < deadlineNs))
            deadlineNs = decision;
    }

    timespec timeout, *timeoutPointer = 0;
    int timer = deadlineTimer();
    int timerSlot = -1;
    long long aimNs = deadlineNs;
    if (deadlineNs >= 0) {
        long long left = deadlineNs - nowNs();
        if (left < 0)
            left = 0;
        if (left >= ownTimerFromNs && armTimer(timer, aimNs = deadlineNs - wakeLateness.marginNs())) {
            timerSlot = n;
            fds[n++] = {timer, POLLIN, 0};
        } else {
            timeout.tv_sec = left / 1000000000LL;
            timeout.tv_nsec = left % 1000000000LL;
            timeoutPointer = &timeout;
        }
    }

    int ready = ppoll(fds, n, timeoutPointer, 0);
    if (ready < 0) {
        handlePendingSignal();
        return;
    }
    if (timerSlot >= 0 && fds[timerSlot].revents) {
        wakeLateness.add(nowNs() - aimNs);
        while (nowNs() < deadlineNs) {
        }
    }
    for (int i = 0; i < n; i++)
        if (watched[i] && watched[i]->beforeSignals())
            watched[i]->fired(fds[i].revents);
    if (fds[0].revents)
        drainWakePipe();
    handlePendingSignal();
    for (int i = 0; i < n; i++)
        if (watched[i] && !watched[i]->beforeSignals())
            watched[i]->fired(fds[i].revents);
}

bool waitForOutputConfirmed()
{
    for (bool waited = false;; waited = true) {
        long long recheck = -1;
        for (int i = 0; i < sourceCount; i++) {
            long long at = sources[i]->outputRecheckNs();
            if (at >= 0 && (recheck < 0 || at < recheck))
                recheck = at;
        }
        if (recheck < 0)
            return waited;
        waitForEvent(recheck, false);
    }
}

void waitForInput()
{
    for (int i = 0; i < sourceCount; i++)
        if (sources[i]->holdsInput())
            return;
    for (int i = 0; i < sourceCount; i++)
        sources[i]->endIfExhausted();
    waitForEvent(-1);
}
