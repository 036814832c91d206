#pragma once
#include <time.h>

// Nanoseconds on the monotonic clock.
inline long long nowNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}
