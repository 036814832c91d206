#include "platform/windows/waiting.h"

#include <windows.h>

#include "platform/windows/clock.h"
#include "platform/windows/com_ports.h"
#include "platform/windows/ctrl_events.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/line_status.h"

// Windows 10 1803 and later; MinGW's headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// A high-resolution timer where Windows has one (the default timer ends
// waits on the system's tick, 15.6 ms), else a plain one.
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
    if (left < 0)
        left = 0;
    LARGE_INTEGER due;
    due.QuadPart = -(left / 100); // relative, in 100 ns
    if (due.QuadPart == 0)
        due.QuadPart = -1;
    return deadlineTimer() && SetWaitableTimer(deadlineTimer(), &due, 0, 0, 0, FALSE);
}

} // namespace

void waitForEvent(long long deadlineNs, bool keys)
{
    HANDLE handles[8];
    ComPort* ports[8] = {};
    int n = 0;
    handles[n++] = ctrlEvent();
    int keyboardSlot = -1;
    if (keys && keyboardWantsInput() && keyboardEvent()) {
        keyboardSlot = n;
        handles[n++] = keyboardEvent();
    }
    // Every open line is watched for input where none is known to wait;
    // its pending read also tells of its failure.
    comForEachOpen([&](ComPort& com) {
        if (lineWantsInput(com)) {
            ports[n] = &com;
            handles[n++] = com.transport->inputEvent();
        }
    });
    DWORD timeoutMs = INFINITE;
    int timerSlot = -1;
    if (deadlineNs >= 0) {
        if (deadlineNs <= nowNs())
            timeoutMs = 0;
        else if (armTimer(deadlineNs)) {
            timerSlot = n;
            handles[n++] = deadlineTimer();
        } else {
            long long left = (deadlineNs - nowNs() + 999999) / 1000000;
            timeoutMs = (DWORD)left;
        }
    }
    DWORD r = WaitForMultipleObjects(n, handles, FALSE, timeoutMs);
    if (timerSlot >= 0 && r != WAIT_OBJECT_0 + (DWORD)timerSlot)
        CancelWaitableTimer(deadlineTimer());
    if (r >= WAIT_OBJECT_0 + (DWORD)n)
        return; // the deadline, or a wait that failed: the caller looks again
    int slot = (int)(r - WAIT_OBJECT_0);
    if (slot == 0)
        handlePendingCtrl();
    if (ports[slot])
        ports[slot]->transport->inputSignalled();
    if (slot == keyboardSlot)
        keyboardRead();
}
