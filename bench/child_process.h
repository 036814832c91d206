#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the benchmark runs, with its standard streams on given fds, in
// a session of its own.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        int in, int out, int err);
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // CPU time (user + system) used so far, in seconds, while it runs.
    double cpuSeconds() const;
    bool running();
    // Exit status, or -1 when it was still running after `timeoutMs` (then killed).
    // `cpu` gets the whole run's user + system time.
    int wait(int timeoutMs, double* cpu = 0);

private:
    pid_t pid_ = -1;
    int status_ = -2;
    double cpuAtEnd_ = 0;
};
