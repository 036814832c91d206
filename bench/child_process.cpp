#include "bench/child_process.h"

#include <signal.h>
#include <stdexcept>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/pty_pair.h"

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
    int in, int out, int err)
{
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (auto& [key, value] : env)
            setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(0);
        execv(args[0], args.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, 0, 0);
    }
}

// schedstat counts nanoseconds on the CPU; stat only clock ticks.
double ChildProcess::cpuSeconds() const
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid_);
    if (FILE* f = fopen(path, "r")) {
        unsigned long long ns = 0;
        int n = fscanf(f, "%llu", &ns);
        fclose(f);
        if (n == 1)
            return ns / 1e9;
    }
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid_);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    unsigned long utime = 0, stime = 0;
    int n = fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    fclose(f);
    return n == 2 ? (double)(utime + stime) / sysconf(_SC_CLK_TCK) : 0;
}

bool ChildProcess::running()
{
    if (status_ != -2)
        return false;
    int status;
    rusage usage;
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        cpuAtEnd_ = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        return false;
    }
    return true;
}

int ChildProcess::wait(int timeoutMs, double* cpu)
{
    long long end = nowUs() + timeoutMs * 1000LL;
    while (running()) {
        if (nowUs() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, 0, 0);
            status_ = -1;
            break;
        }
        usleep(1000);
    }
    if (cpu)
        *cpu = cpuAtEnd_;
    return status_;
}
