#include "platform/windows/events/waiting.h"

#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/system/clock.h"

// Windows 10 1803 and later; MinGW's headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

struct Registered {
    WaitSource* source;
    bool keys;
};
Registered sources[6];
int sourceCount = 0;

// A high-resolution timer where Windows has one (a plain one ends on the
// system's tick, 15.6 ms by default), else a plain one.
HANDLE deadlineTimer()
{
    static HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(0, 0, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (!t)
            t = CreateWaitableTimerExW(0, 0, 0, TIMER_ALL_ACCESS);
        return t;
    }();
    return timer;
}

bool armTimer(long long deadlineNs)
{
    long long left = deadlineNs - nowNs();
    LARGE_INTEGER due;
    due.QuadPart = left > 100 ? -(left / 100) : -1; // relative, in 100 ns
    return deadlineTimer() && SetWaitableTimer(deadlineTimer(), &due, 0, 0, 0, FALSE);
}

} // namespace

void addWaitSource(WaitSource* source, bool keys)
{
    if (sourceCount < 6)
        sources[sourceCount++] = {source, keys};
}

void waitForEvent(long long deadlineNs, bool keys)
{
    HANDLE handles[8];
    WaitSource* watched[8] = {};
    int n = 0;
    handles[n++] = ctrlEvent();
    WaitSource* due = 0; // the source whose own deadline ends the wait
    for (int i = 0; i < sourceCount; i++) {
        if (sources[i].keys && !keys)
            continue;
        if (HANDLE h = sources[i].source->waitHandle()) {
            watched[n] = sources[i].source;
            handles[n++] = h;
        }
        long long own = sources[i].source->deadlineNs();
        if (own >= 0 && (deadlineNs < 0 || own < deadlineNs)) {
            deadlineNs = own;
            due = sources[i].source;
        }
    }
    DWORD timeoutMs = INFINITE;
    int timerSlot = -1;
    if (deadlineNs >= 0) {
        if (deadlineNs <= nowNs()) {
            timeoutMs = 0;
        } else if (armTimer(deadlineNs)) {
            timerSlot = n;
            handles[n++] = deadlineTimer();
        } else {
            timeoutMs = (DWORD)((deadlineNs - nowNs() + 999999) / 1000000);
        }
    }
    DWORD r = WaitForMultipleObjects(n, handles, FALSE, timeoutMs);
    if (timerSlot >= 0 && r != WAIT_OBJECT_0 + (DWORD)timerSlot)
        CancelWaitableTimer(deadlineTimer());
    if (r >= WAIT_OBJECT_0 + (DWORD)n || (timerSlot >= 0 && r == WAIT_OBJECT_0 + (DWORD)timerSlot)) {
        if (due)
            due->signalled();
        return; // the deadline, or a wait that failed: the caller looks again
    }
    int slot = (int)(r - WAIT_OBJECT_0);
    if (slot == 0)
        handlePendingCtrl();
    if (watched[slot])
        watched[slot]->signalled();
}

bool awaitOutputTaken()
{
    for (bool waited = false;; waited = true) {
        bool waits = false;
        for (int i = 0; i < sourceCount; i++)
            waits = sources[i].source->outputWaits() || waits;
        if (!waits)
            return waited;
        waitForEvent(-1, false);
    }
}

void waitForInput()
{
    for (int i = 0; i < sourceCount; i++)
        if (sources[i].source->holdsInput())
            return;
    for (int i = 0; i < sourceCount; i++)
        sources[i].source->endIfExhausted();
    waitForEvent(-1);
}
