#include "console/console.h"
#include "platform/common/events/progress.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/system/clock.h"

namespace {

void pause(unsigned int ms)
{
    long long deadline = nowNs() + ms * 1000000LL;
    while (nowNs() < deadline)
        waitForEvent(deadline, false);
}

} // namespace

// Sleeps on the high-resolution waitable timer, still noticing Ctrl-C and
// failed lines. Keys stay in the console meanwhile: the program looks for
// them only after the delay. A byte not yet gone when the time is up (a
// network line: the server has not acknowledged it, after a stall) is
// waited for, and the time begins again once it has gone, so that bytes
// paced by it reach the far line paced. Asked only at the end, it costs
// nothing while the network keeps up.
void delay(unsigned int ms)
{
    handlePendingCtrl();
    pause(ms);
    if (awaitOutputTaken())
        pause(ms);
    progressMade();
}
