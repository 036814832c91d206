/*
 * Starts a helper program with fork and exec and polls for its end instead of blocking. running()
 * is the one place that collects the child's exit status; waitExit() repeats it up to a deadline,
 * and stop() and the destructor build on both. runCommand() wraps one short-lived ChildProcess
 * around a temporary log file.
 */
#include "tests/dos/child_process.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace dostest {

// Only differences between two results mean anything; setting the wall clock does not move a
// deadline.
long long monotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
    const std::string& logPath, int keepFd)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; e++)
        env.push_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        int null = open("/dev/null", O_RDONLY);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        if (keepFd >= 0)
            dup2(keepFd, 3);
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execvpe(args[0], args.data(), envp.data());
        // Reached only if the exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent; the parent sees status 127.
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::running()
{
    if (pid_ < 0)
        return false;
    int st;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0)
        return true;
    // An exit code of 3 stays 3; death by SIGKILL (9) gives 137.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    // Once reaped, the number may be reused by another process, so it must not be waited for or
    // signalled again.
    pid_ = -1;
    return false;
}

bool ChildProcess::waitExit(int timeoutMs)
{
    long long end = monotonicMs() + timeoutMs;
    // Polls before looking at the clock, so a timeout of 0 still notices a child that has ended.
    while (running()) {
        if (monotonicMs() >= end)
            return false;
        usleep(5000);
    }
    return true;
}

void ChildProcess::stop()
{
    if (!running())
        return;
    kill(pid_, SIGTERM);
    if (waitExit(1000))
        return;
    kill(pid_, SIGKILL);
    waitExit(1000);
}

bool runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
    int timeoutMs, std::string* output)
{
    char path[] = "/tmp/dostest-cmd-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    bool ok = false;
    {
        // The inner scope ends a child that overran its time before the log is read and removed.
        ChildProcess child(argv, extraEnv, path);
        ok = child.waitExit(timeoutMs) && child.status() == 0;
    }
    if (ok && output) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    unlink(path);
    return ok;
}

} // namespace dostest
