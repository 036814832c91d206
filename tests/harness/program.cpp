#include "tests/harness/program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/harness/lock_file.h"
#include "tests/harness/proc_info.h"

namespace harness {

std::string programPath(const std::string& name)
{
    // The programs of another build stand in where that folder has them
    // (tests/arm: the ARM builds under an emulator); the rest are this one's.
    if (const char* dir = getenv("SERIALLINK_PROGRAM_DIR")) {
        std::string path = std::string(dir) + "/" + name;
        if (*dir && access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::string(HARNESS_BIN_DIR) + "/" + name;
}

Process::Process(const std::vector<std::string>& command, std::map<std::string, std::string> env, int in, int out,
    const StartOptions& options)
{
    for (const char* com : {"COM1", "COM2", "COM3", "COM4"})
        env.emplace(com, "");
    int errPipe[2] = {-1, -1};
    if (options.err < 0 && pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t starter = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        // A test cut short (its bound, a crash) takes what it started with
        // it: a board left running would hold its pty and, busy, a core.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != starter)
            _exit(126);
        if (options.asJob)
            setpgid(0, 0);
        else
            setsid();
        if (options.onItsTerminal && in >= 0)
            ioctl(in, TIOCSCTTY, 0);
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        dup2(in >= 0 ? in : null, 0);
        dup2(out >= 0 ? out : null, 1);
        dup2(options.err >= 0 ? options.err : errPipe[1], 2);
        ::signal(SIGPIPE, SIG_DFL);
        if (options.ignoredSignal)
            ::signal(options.ignoredSignal, SIG_IGN);
        rlimit noCore = {0, 0}; // SIGQUIT dumps core
        setrlimit(RLIMIT_CORE, &noCore);
        for (auto& [key, value] : env)
            setenv(key.c_str(), value.c_str(), 1);
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (errPipe[0] >= 0) {
        close(errPipe[1]);
        errFd_ = errPipe[0];
        fcntl(errFd_, F_SETFL, fcntl(errFd_, F_GETFL) | O_NONBLOCK);
    }
}

Process::Process(const std::string& name, Console& console, std::map<std::string, std::string> env,
    const std::string& workDir)
    : Process({programPath(name)}, std::move(env), console.programSide(), console.programSide(),
          StartOptions{-1, workDir, 0, false})
{
}

Process::~Process()
{
    if (running())
        killNow();
    if (errFd_ >= 0)
        close(errFd_);
}

bool Process::running()
{
    if (status_ != -2)
        return false;
    int status;
    rusage usage;
    if (wait4(pid_, &status, WNOHANG, &usage) != pid_)
        return true;
    endedUs_ = monotonicUs();
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        removeLockFilesOf(pid_);
    cpuAtEnd_ = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return false;
}

int Process::wait(int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (running()) {
        if (monotonicUs() >= end) {
            killNow();
            status_ = -1;
            break;
        }
        usleep(500);
    }
    errors();
    return status_;
}

void Process::killNow()
{
    kill(pid_, SIGKILL);
    waitpid(pid_, 0, 0);
    removeLockFilesOf(pid_);
}

void Process::signal(int sig)
{
    kill(pid_, sig);
}

const std::string& Process::errors()
{
    if (errFd_ >= 0)
        readAvailable(errFd_, errors_, 0);
    return errors_;
}

bool Process::waitForErrors(const std::string& text, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (errors().find(text) == std::string::npos) {
        long long left = (end - monotonicUs()) / 1000;
        if (left <= 0 || errFd_ < 0)
            return false;
        readAvailable(errFd_, errors_, left > 20 ? 20 : (int)left);
    }
    return true;
}

double Process::cpuSeconds() const
{
    return status_ == -2 ? harness::cpuSeconds(pid_) : cpuAtEnd_;
}

} // namespace harness
