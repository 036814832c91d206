#pragma once
// What the reliability tests share: a program started with its standard
// input and output wherever the test puts them, the terminal modes a user
// cares about, and a look at a running program through /proc.
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <stdexcept>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/harness/console.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"

namespace reliability {

// A built program on the given descriptors (the console's pty, a file, a
// pipe, /dev/null), standard error captured apart. COM1..COM4 are empty
// unless the test names them. Killed if still running at the end.
class ProgramRun {
public:
    // `asJob`: in a process group of the test's session, as a shell runs a
    // job, so that Ctrl-Z can stop it; else in a session of its own.
    ProgramRun(const std::string& name, int in, int out, std::map<std::string, std::string> env,
        int ignoredSignal = 0, bool asJob = false)
    {
        for (const char* com : {"COM1", "COM2", "COM3", "COM4"})
            env.emplace(com, "");
        int errPipe[2];
        if (pipe2(errPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        std::string path = harness::programPath(name);
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            if (asJob)
                setpgid(0, 0);
            else
                setsid();
            dup2(in, 0);
            dup2(out, 1);
            dup2(errPipe[1], 2);
            ::signal(SIGPIPE, SIG_DFL);
            if (ignoredSignal)
                ::signal(ignoredSignal, SIG_IGN);
            rlimit noCore = {0, 0}; // SIGQUIT dumps core
            setrlimit(RLIMIT_CORE, &noCore);
            for (auto& [key, value] : env)
                setenv(key.c_str(), value.c_str(), 1);
            execl(path.c_str(), path.c_str(), (char*)0);
            _exit(127);
        }
        close(errPipe[1]);
        errFd_ = errPipe[0];
        fcntl(errFd_, F_SETFL, fcntl(errFd_, F_GETFL) | O_NONBLOCK);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    ~ProgramRun()
    {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, 0, 0);
        }
        close(errFd_);
    }

    bool running()
    {
        if (status_ != -2)
            return false;
        int status;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        endedUs_ = harness::monotonicUs();
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }

    // The exit status, 128+N after signal N, -1 when still running after
    // `timeoutMs` (then it is killed).
    int wait(int timeoutMs = 5000)
    {
        long long end = harness::monotonicUs() + timeoutMs * 1000LL;
        while (running()) {
            if (harness::monotonicUs() >= end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, 0, 0);
                status_ = -1;
                break;
            }
            usleep(500);
        }
        errors();
        return status_;
    }

    void signal(int sig) { kill(pid_, sig); }
    pid_t pid() const { return pid_; }
    long long endedUs() const { return endedUs_; } // monotonic, once it has ended

    const std::string& errors()
    {
        harness::readAvailable(errFd_, errors_, 0);
        return errors_;
    }

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    int status_ = -2;
    long long endedUs_ = 0;
    std::string errors_;
};

// Line editing, echo, signals, output processing, the special keys: what a
// person's shell needs back exactly as it was.
inline bool sameModes(const termios& a, const termios& b)
{
    for (int i = 0; i < NCCS; i++)
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

inline bool rawOn(const termios& tio)
{
    return !(tio.c_lflag & (ICANON | ECHO));
}

template <typename F> bool waitUntil(F condition, int timeoutMs)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    while (!condition()) {
        if (harness::monotonicUs() >= end)
            return false;
        usleep(1000);
    }
    return true;
}

inline std::string readText(const std::string& path)
{
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    close(fd);
    return text;
}

// True while the program sleeps in a wait without a time limit or between
// polls of a short one: in poll, that is, not running.
inline bool sleepingInPoll(pid_t pid)
{
    std::string call = readText("/proc/" + std::to_string(pid) + "/syscall");
    long number = strtol(call.c_str(), 0, 10);
    return !call.empty() && (number == SYS_ppoll
#ifdef SYS_poll
                                || number == SYS_poll
#endif
                            );
}

// The state letter of /proc/<pid>/stat: 'T' when stopped.
inline char processState(pid_t pid)
{
    std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Resident memory in kB.
inline long rssKb(pid_t pid)
{
    std::string status = readText("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : strtol(status.c_str() + at + 6, 0, 10);
}

// Processor time used so far (user and system), in ms.
inline long cpuMs(pid_t pid)
{
    std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    const char* p = stat.c_str() + close + 3; // past ") " and the state letter
    long fields[12];
    for (long& field : fields)
        field = strtol(p, (char**)&p, 10); // ppid .. cmajflt, utime, stime
    return (fields[10] + fields[11]) * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace reliability
