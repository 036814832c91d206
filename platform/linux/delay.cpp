#include "console/console.h"
#include "platform/linux/clock.h"
#include "platform/linux/line_status.h"
#include "platform/linux/waiting.h"

// Sleeps on the monotonic clock, still noticing signals and failed lines.
void delay(unsigned int ms)
{
    long long deadline = nowNs() + ms * 1000000LL;
    while (nowNs() < deadline)
        waitForEvent(deadline);
    lineStatusProgress();
}
