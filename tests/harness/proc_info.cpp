#include "tests/harness/proc_info.h"

#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/harness/read_text.h"

namespace harness {

namespace {

std::string procText(pid_t pid, const char* entry)
{
    return readText("/proc/" + std::to_string(pid) + "/" + entry);
}

} // namespace

long cpuMs(pid_t pid)
{
    std::string stat = procText(pid, "stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    const char* p = stat.c_str() + close + 3; // past ") " and the state letter
    long fields[12];
    for (long& field : fields)
        field = strtol(p, (char**)&p, 10); // ppid .. cmajflt, utime, stime
    return (fields[10] + fields[11]) * 1000 / sysconf(_SC_CLK_TCK);
}

// schedstat counts nanoseconds on the CPU; stat only clock ticks.
double cpuSeconds(pid_t pid)
{
    std::string sched = procText(pid, "schedstat");
    if (!sched.empty())
        return strtoull(sched.c_str(), 0, 10) / 1e9;
    long ms = cpuMs(pid);
    return ms < 0 ? 0 : ms / 1000.0;
}

long rssKb(pid_t pid)
{
    std::string status = procText(pid, "status");
    size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : strtol(status.c_str() + at + 6, 0, 10);
}

char processState(pid_t pid)
{
    std::string stat = procText(pid, "stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

long contextSwitches(pid_t pid)
{
    std::string status = procText(pid, "status");
    long total = 0;
    for (const char* field : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"}) {
        size_t at = status.find(field);
        if (at == std::string::npos)
            return -1;
        total += strtol(status.c_str() + at + strlen(field), 0, 10);
    }
    return total;
}

bool sleepingInPoll(pid_t pid)
{
    std::string call = procText(pid, "syscall");
    long number = strtol(call.c_str(), 0, 10);
    return !call.empty() && (number == SYS_ppoll
#ifdef SYS_poll
                                || number == SYS_poll
#endif
                            );
}

} // namespace harness
