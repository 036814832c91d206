/*
 * Reads CLOCK_MONOTONIC, which setting the wall clock does not move; fractions are cut off.
 */
#include "sim/common/monotonic_clock.h"

#include <time.h>

namespace sim {

long long monotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

long long monotonicMs() { return monotonicUs() / 1000; }

} // namespace sim
