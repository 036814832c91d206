#include "console/console.h"
#include "platform/common/progress.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/system/clock.h"

// Sleeps on the high-resolution waitable timer, still noticing Ctrl-C and
// failed lines. Keys stay in the console meanwhile: the program looks for
// them only after the delay. The time starts once what was written has
// gone (a network line: the server has acknowledged it), so that bytes
// paced by it reach the far line paced, also after a stall.
void delay(unsigned int ms)
{
    handlePendingCtrl();
    awaitOutputTaken();
    long long deadline = nowNs() + ms * 1000000LL;
    while (nowNs() < deadline)
        waitForEvent(deadline, false);
    progressMade();
}
