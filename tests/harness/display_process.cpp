#include "tests/harness/display_process.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/harness/program.h"
#include "tests/harness/pty.h"

namespace harness {

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ends `pid` gently, then for sure.
void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    long long end = monotonicUs() + 1000000;
    while (waitpid(pid, 0, WNOHANG) == 0) {
        if (monotonicUs() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, 0, 0);
            return;
        }
        usleep(2000);
    }
}

} // namespace

DisplayProcess::DisplayProcess(const std::string& size)
{
    std::string path = programPath("lcdsim");
    if (access(path.c_str(), X_OK) != 0)
        throw std::runtime_error(path + " is not built");
    std::string link = dir_.path() + "/line", state = dir_.path() + "/state", err = dir_.path() + "/stderr";
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        int null = open("/dev/null", O_RDWR);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(null, 1);
        dup2(errFd, 2);
        execl(path.c_str(), path.c_str(), "--no-draw", "--size", size.c_str(), "--link", link.c_str(),
            "--state", state.c_str(), (char*)0);
        _exit(127);
    }
    // The link file appears, whole, once the pty is there.
    long long end = monotonicUs() + 3000000;
    while ((linePath_ = readWhole(link)).empty()) {
        if (monotonicUs() >= end || waitpid(pid_, 0, WNOHANG) != 0) {
            stop(pid_);
            throw std::runtime_error("lcdsim did not start: " + readWhole(err));
        }
        usleep(2000);
    }
    while (!linePath_.empty() && linePath_.back() == '\n')
        linePath_.pop_back();
}

DisplayProcess::~DisplayProcess()
{
    stop(pid_);
}

std::string DisplayProcess::state() const
{
    return readWhole(dir_.path() + "/state");
}

std::string DisplayProcess::field(const std::string& name) const
{
    std::istringstream lines(state());
    std::string line, key = name + ": ";
    while (std::getline(lines, line))
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return "";
}

bool DisplayProcess::waitFor(const std::string& name, const std::string& value, int timeoutMs) const
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (field(name) != value) {
        if (monotonicUs() >= end)
            return false;
        usleep(2000);
    }
    return true;
}

std::string DisplayProcess::errors() const
{
    return readWhole(dir_.path() + "/stderr");
}

} // namespace harness
