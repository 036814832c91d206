#include "console/console.h"
#include "platform/common/progress.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/system/clock.h"

// Sleeps on the high-resolution waitable timer, still noticing Ctrl-C and
// failed lines. Keys stay in the console meanwhile: the program looks for
// them only after the delay.
void delay(unsigned int ms)
{
    handlePendingCtrl();
    long long deadline = nowNs() + ms * 1000000LL;
    while (nowNs() < deadline)
        waitForEvent(deadline, false);
    progressMade();
}
