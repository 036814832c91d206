#include "console/console.h"
#include "platform/linux/clock.h"
#include "platform/linux/line_status.h"
#include "platform/linux/signals.h"
#include "platform/linux/waiting.h"

namespace {

// After a pause, how long the byte that follows it may take to go out.
const long long afterPauseNs = 50 * 1000000LL;

} // namespace

// Sleeps on the monotonic clock, still noticing signals and failed lines.
// Keys are left in standard input meanwhile: the program looks for them
// only after the delay, and the next key test finds them there.
//
// A pause right after a byte went out is part of what the far end must see
// whole (a display's instruction prefix, the pause, the instruction byte):
// an ending signal waits for its end and the byte after it, no longer.
void delay(unsigned int ms)
{
    long long deadline = nowNs() + ms * 1000000LL;
    if (lineWroteLast())
        endingHoldUntil(deadline + afterPauseNs);
    while (nowNs() < deadline)
        waitForEvent(deadline, false);
    lineStatusProgress();
}
