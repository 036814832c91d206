#pragma once
#include <map>
#include <string>
#include <vector>
#include <sys/types.h>

// The system calls one process makes while counting runs. The kernel's own
// tracer counts them where it can be used (root, tracefs: a tracing
// instance of our own, so nothing else's tracing is touched), without
// slowing the process down; else strace, which stops the process at every
// call and so makes a program that looks at the time do a little more.
class SyscallCount {
public:
    // Starts counting the calls of `pid`.
    explicit SyscallCount(pid_t pid);
    ~SyscallCount();
    SyscallCount(const SyscallCount&) = delete;
    SyscallCount& operator=(const SyscallCount&) = delete;

    bool counting() const { return running_; }
    // Ends the count; false when none could be made.
    bool stop();

    long total() const { return total_; }
    // By name where the name is known ("#n" where not).
    const std::map<std::string, long>& calls() const { return calls_; }
    const char* method() const { return method_ == kernel ? "the kernel's tracer" : method_ == strace ? "strace" : "none"; }

private:
    enum Method { none, kernel, strace };
    bool startKernel(pid_t pid);
    bool startStrace(pid_t pid);
    Method method_ = none;
    bool running_ = false;
    std::string instance_; // the tracing instance's folder
    pid_t tracer_ = -1;    // strace
    std::string outFile_;  // strace's summary
    long total_ = -1;
    std::map<std::string, long> calls_;
};

// When one process entered write() on one descriptor, by the kernel's own
// tracer on the monotonic clock: what the process itself did, free of the
// delays on the way to a reader. Empty where the tracer cannot be used.
class WriteTimes {
public:
    WriteTimes(pid_t pid, int fd);
    ~WriteTimes();
    WriteTimes(const WriteTimes&) = delete;
    WriteTimes& operator=(const WriteTimes&) = delete;

    bool tracing() const { return !instance_.empty(); }
    // Ends the trace; the times in microseconds, in order.
    std::vector<double> stop();

private:
    std::string instance_;
};

// The descriptor by which `pid` has `path` open, or -1.
int descriptorOf(pid_t pid, const std::string& path);

// The path of a program found on PATH, or empty.
std::string findOnPath(const char* name);
