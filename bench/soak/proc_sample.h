#pragma once
#include <sys/types.h>

// What the kernel says about a running process.
struct ProcSample {
    long long atUs; // monotonic
    long cpuMs;     // user + system time so far
    long rssKb;     // resident memory
};

ProcSample sampleProcess(pid_t pid);

// Processor time between two samples, in percent of one core.
double cpuPercent(const ProcSample& from, const ProcSample& to);
