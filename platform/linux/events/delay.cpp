#include "console/console.h"
#include "platform/common/progress.h"
#include "platform/linux/events/ending_hold.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/system/clock.h"

// Sleeps on the monotonic clock, still noticing signals and failed lines.
// Keys are left in standard input meanwhile: the program looks for them
// only after the delay, and the next key test finds them there. A pause
// right after a byte went out holds an ending signal back (ending_hold.h).
// A pause is the time between two bytes at the far end: it starts once
// what was written has been taken there (a network line's server has
// acknowledged it), so a stalled connection never turns paced bytes into
// a burst.
void delay(unsigned int ms)
{
    waitForOutputConfirmed();
    long long deadline = nowNs() + ms * 1000000LL;
    holdPause(deadline);
    while (nowNs() < deadline)
        waitForEvent(deadline, false);
    progressMade();
}
