#include "bench/soak/proc_sample.h"

#include "tests/harness/proc_info.h"
#include "tests/harness/pty.h"

ProcSample sampleProcess(pid_t pid)
{
    return {harness::monotonicUs(), harness::cpuMs(pid), harness::rssKb(pid)};
}

double cpuPercent(const ProcSample& from, const ProcSample& to)
{
    long long wallUs = to.atUs - from.atUs;
    return wallUs > 0 ? 100.0 * (to.cpuMs - from.cpuMs) * 1000.0 / wallUs : 0;
}
