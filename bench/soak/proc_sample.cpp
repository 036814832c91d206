#include "bench/soak/proc_sample.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// A small /proc file, whole; "" when it cannot be read.
void readProc(pid_t pid, const char* name, char* out, size_t size)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, name);
    out[0] = 0;
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    size_t n = fread(out, 1, size - 1, f);
    fclose(f);
    out[n] = 0;
}

} // namespace

long long monotonicUs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

ProcSample sampleProcess(pid_t pid)
{
    ProcSample s = {monotonicUs(), -1, -1};
    char text[4096];
    readProc(pid, "stat", text, sizeof text);
    if (const char* p = strrchr(text, ')')) {
        p += 3; // past ") " and the state letter
        long fields[12];
        for (long& field : fields)
            field = strtol(p, (char**)&p, 10); // ppid .. cmajflt, utime, stime
        s.cpuMs = (fields[10] + fields[11]) * 1000 / sysconf(_SC_CLK_TCK);
    }
    readProc(pid, "status", text, sizeof text);
    if (const char* p = strstr(text, "VmRSS:"))
        s.rssKb = strtol(p + 6, 0, 10);
    return s;
}

double cpuPercent(const ProcSample& from, const ProcSample& to)
{
    long long wallUs = to.atUs - from.atUs;
    return wallUs > 0 ? 100.0 * (to.cpuMs - from.cpuMs) * 1000.0 / wallUs : 0;
}
