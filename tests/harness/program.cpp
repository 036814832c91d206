#include "tests/harness/program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace harness {

std::string programPath(const std::string& name)
{
    return std::string(HARNESS_BIN_DIR) + "/" + name;
}

Process::Process(const std::string& name, Console& console, std::map<std::string, std::string> env,
         const std::string& workDir)
{
    for (const char* com : {"COM1", "COM2", "COM3", "COM4"})
        env.emplace(com, "");
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::string path = programPath(name);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        int tty = console.programSide();
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(errPipe[1], 2);
        for (auto& [key, value] : env)
            setenv(key.c_str(), value.c_str(), 1);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        execl(path.c_str(), path.c_str(), (char*)0);
        _exit(127);
    }
    close(errPipe[1]);
    errFd_ = errPipe[0];
    fcntl(errFd_, F_SETFL, fcntl(errFd_, F_GETFL) | O_NONBLOCK);
}

Process::~Process()
{
    if (running()) {
        kill(pid_, SIGKILL);
        wait(1000);
    }
    if (errFd_ >= 0)
        close(errFd_);
}

bool Process::running()
{
    if (status_ != -2)
        return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int Process::wait(int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (running()) {
        if (monotonicUs() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, 0, 0);
            status_ = -1;
            break;
        }
        usleep(2000);
    }
    errors();
    return status_;
}

void Process::signal(int sig)
{
    kill(pid_, sig);
}

const std::string& Process::errors()
{
    readAvailable(errFd_, errors_, 0);
    return errors_;
}

} // namespace harness
