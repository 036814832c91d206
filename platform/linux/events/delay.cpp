#include "console/console.h"
#include "platform/common/events/progress.h"
#include "platform/linux/events/ending_hold.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/system/clock.h"

namespace {

void pause(unsigned int ms)
{
    long long deadline = nowNs() + ms * 1000000LL;
    holdPause(deadline);
    while (nowNs() < deadline)
        waitForEvent(deadline, false);
}

} // namespace

// Sleeps on the monotonic clock, still noticing signals and failed lines.
// Keys are left in standard input meanwhile: the program looks for them
// only after the delay, and the next key test finds them there. A pause
// right after a byte went out holds an ending signal back (ending_hold.h).
// A pause is the time between two bytes at the far end: a byte a network
// line's server has not acknowledged by the pause's end (a stalled
// connection) is waited for, and the pause begins again once it is there,
// so paced bytes never turn into a burst. Asked only at the end, the wait
// costs nothing while the network keeps up.
void delay(unsigned int ms)
{
    pause(ms);
    if (waitForOutputConfirmed())
        pause(ms);
    progressMade();
}
