#include "bench/syscall_count.h"

#include <fstream>
#include <limits.h>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/harness/read_text.h"

namespace {

const char* const tracefs = "/sys/kernel/tracing";

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    out.flush();
    return bool(out);
}

std::string callName(long number)
{
    switch (number) {
    case SYS_read: return "read";
    case SYS_write: return "write";
    case SYS_ppoll: return "ppoll";
    case SYS_poll: return "poll";
    case SYS_pselect6: return "pselect6";
    case SYS_ioctl: return "ioctl";
    case SYS_clock_nanosleep: return "clock_nanosleep";
    case SYS_nanosleep: return "nanosleep";
    case SYS_timerfd_settime: return "timerfd_settime";
    case SYS_lseek: return "lseek";
    case SYS_mmap: return "mmap";
    case SYS_openat: return "openat";
    case SYS_close: return "close";
    case SYS_fcntl: return "fcntl";
    // and those of a start
    case SYS_execve: return "execve";
    case SYS_brk: return "brk";
    case SYS_mprotect: return "mprotect";
    case SYS_munmap: return "munmap";
    case SYS_pread64: return "pread64";
    case SYS_newfstatat: return "newfstatat";
    case SYS_fstat: return "fstat";
    case SYS_rt_sigaction: return "rt_sigaction";
    case SYS_rt_sigprocmask: return "rt_sigprocmask";
    case SYS_set_tid_address: return "set_tid_address";
    case SYS_set_robust_list: return "set_robust_list";
    case SYS_rseq: return "rseq";
    case SYS_prlimit64: return "prlimit64";
    case SYS_getrandom: return "getrandom";
    case SYS_pipe2: return "pipe2";
    case SYS_getcwd: return "getcwd";
    case SYS_readlinkat: return "readlinkat";
    case SYS_dup3: return "dup3";
    case SYS_exit_group: return "exit_group";
    case SYS_uname: return "uname";
    case SYS_getpid: return "getpid";
    case SYS_statx: return "statx";
    case SYS_prctl: return "prctl";
    case SYS_timerfd_create: return "timerfd_create";
    case SYS_faccessat2: return "faccessat2";
    case SYS_flock: return "flock";
    case SYS_fchmod: return "fchmod";
    case SYS_linkat: return "linkat";
    case SYS_unlinkat: return "unlinkat";
#ifdef SYS_link
    case SYS_link: return "link";
#endif
#ifdef SYS_unlink
    case SYS_unlink: return "unlink";
#endif
#ifdef SYS_arch_prctl
    case SYS_arch_prctl: return "arch_prctl";
#endif
#ifdef SYS_access
    case SYS_access: return "access";
#endif
#ifdef SYS_readlink
    case SYS_readlink: return "readlink";
#endif
#ifdef SYS_open
    case SYS_open: return "open";
#endif
    default: return "#" + std::to_string(number);
    }
}

// strace -c's table: % time, seconds, usecs/call, calls, [errors,] syscall.
long readStraceSummary(const std::string& path, std::map<std::string, long>& calls)
{
    std::istringstream text(harness::readText(path));
    std::string line;
    long total = -1;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;)
            words.push_back(w);
        if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos)
            continue;
        long count = strtol(words[3].c_str(), 0, 10);
        if (words.back() == "total")
            total = count;
        else
            calls[words.back()] = count;
    }
    return total;
}

// A tracing instance of this program's own under tracefs (mounted when it
// is not); "" when there can be none.
std::string newInstance(const char* name)
{
    if (geteuid() != 0)
        return "";
    std::string root = tracefs;
    if (access((root + "/instances").c_str(), F_OK) != 0 && mount("nodev", tracefs, "tracefs", 0, 0) != 0)
        return "";
    std::string instance = root + "/instances/seriallink-" + name + "-" + std::to_string(getpid());
    if (mkdir(instance.c_str(), 0700) != 0)
        return "";
    return instance;
}

const char* const writeEvent = "syscalls/sys_enter_write";
const char* const callEvent = "raw_syscalls/sys_enter";

// Traces `event` of the processes `filter` picks in an instance of its own,
// after writing `value` to the instance's file `setting`; the instance's
// folder, or "" when it cannot be traced.
std::string startTrace(const char* name, const char* event, const std::string& filter, const char* setting,
    const char* value)
{
    std::string instance = newInstance(name);
    if (instance.empty())
        return "";
    std::string folder = instance + "/events/" + event + "/";
    if (!writeFile(instance + "/" + setting, value) || !writeFile(folder + "filter", filter) ||
        !writeFile(folder + "enable", "1")) {
        rmdir(instance.c_str());
        return "";
    }
    return instance;
}

// Ends the trace and removes its instance; the trace's text.
std::string endTrace(const std::string& instance, const char* event)
{
    writeFile(instance + "/events/" + event + "/enable", "0");
    std::string trace = harness::readText(instance + "/trace");
    rmdir(instance.c_str());
    return trace;
}

} // namespace

int descriptorOf(pid_t pid, const std::string& path)
{
    for (int fd = 0; fd < 64; fd++) {
        char link[PATH_MAX];
        std::string entry = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
        ssize_t n = readlink(entry.c_str(), link, sizeof link - 1);
        if (n > 0 && std::string(link, n) == path)
            return fd;
    }
    return -1;
}

WriteTimes::WriteTimes(pid_t pid, int fd)
{
    if (fd >= 0)
        instance_ = startTrace("writes", writeEvent,
            "common_pid == " + std::to_string(pid) + " && fd == " + std::to_string(fd), "trace_clock", "mono");
}

WriteTimes::~WriteTimes()
{
    if (!instance_.empty())
        stop();
}

std::vector<double> WriteTimes::stop()
{
    std::vector<double> times;
    if (instance_.empty())
        return times;
    std::istringstream trace(endTrace(instance_, writeEvent));
    std::string line;
    while (std::getline(trace, line)) {
        // "  name-pid  [cpu] flags  seconds.micros: sys_write(fd: ...)"
        size_t event = line.find(": sys_write(");
        if (event == std::string::npos)
            continue;
        size_t start = line.rfind(' ', event);
        if (start != std::string::npos)
            times.push_back(strtod(line.c_str() + start + 1, 0) * 1e6);
    }
    instance_.clear();
    return times;
}

SyscallCount::SyscallCount(pid_t pid)
{
    if (startKernel(pid))
        method_ = kernel;
    else if (startStrace(pid))
        method_ = strace;
    running_ = method_ != none;
}

SyscallCount::~SyscallCount()
{
    if (running_)
        stop();
}

bool SyscallCount::startKernel(pid_t pid)
{
    instance_ = startTrace("calls", callEvent, "common_pid == " + std::to_string(pid), "buffer_size_kb", "2048");
    return !instance_.empty();
}

bool SyscallCount::startStrace(pid_t pid)
{
    std::string program = findOnPath("strace");
    if (program.empty())
        return false;
    char name[] = "/tmp/syscalls.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        return false;
    close(fd);
    outFile_ = name;
    std::string target = std::to_string(pid);
    tracer_ = fork();
    if (tracer_ == 0) {
        execl(program.c_str(), "strace", "-q", "-c", "-o", outFile_.c_str(), "-p", target.c_str(), (char*)0);
        _exit(127);
    }
    usleep(300 * 1000); // strace takes a moment to attach
    return tracer_ > 0;
}

bool SyscallCount::stop()
{
    if (!running_)
        return false;
    running_ = false;
    if (method_ == kernel) {
        std::istringstream trace(endTrace(instance_, callEvent));
        std::string line;
        total_ = 0;
        while (std::getline(trace, line)) {
            size_t at = line.find("sys_enter: NR ");
            if (at == std::string::npos)
                continue;
            calls_[callName(strtol(line.c_str() + at + 14, 0, 10))]++;
            total_++;
        }
        return true;
    }
    if (method_ == strace) {
        kill(tracer_, SIGINT);
        int status = 0;
        waitpid(tracer_, &status, 0);
        total_ = readStraceSummary(outFile_, calls_);
        unlink(outFile_.c_str());
        return total_ >= 0;
    }
    return false;
}

std::string findOnPath(const char* name)
{
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string candidate = dirs.substr(start, colon - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            return "";
        start = colon + 1;
    }
}
