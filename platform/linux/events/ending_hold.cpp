#include "platform/linux/events/ending_hold.h"

#include "platform/linux/system/clock.h"

namespace {

// After a pause, how long the byte that follows it may take to go out.
const long long afterPauseNs = 50 * 1000000LL;
// After a byte, how long the program may take to begin the pause that
// follows it (its status reads on the way): a signal in between finds the
// step held already, on a slow or emulated processor too.
const long long toPauseNs = 20 * 1000000LL;

bool wroteLast = false; // since then only status reads, keys, pauses
long long heldUntilNs = 0;

} // namespace

void holdByteWritten()
{
    wroteLast = true;
    heldUntilNs = nowNs() + toPauseNs;
}

void holdLineRead()
{
    wroteLast = false;
}

void holdPause(long long untilNs)
{
    if (wroteLast)
        heldUntilNs = untilNs + afterPauseNs;
}

long long holdEndsNs()
{
    return nowNs() < heldUntilNs ? heldUntilNs : -1;
}
