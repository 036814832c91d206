#include "tests/harness/board_process.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/harness/program.h"
#include "tests/harness/pty.h"

namespace harness {

BoardProcess::BoardProcess(const std::vector<std::string>& options)
{
    std::vector<std::string> args = {programPath("boardsim"), "--link", files_.path() + "/link", "--log",
        files_.path() + "/log"};
    args.insert(args.end(), options.begin(), options.end());
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(errPipe[1], 2);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    errFd_ = errPipe[0];
    fcntl(errFd_, F_SETFL, fcntl(errFd_, F_GETFL) | O_NONBLOCK);

    // The link file appears complete (it is renamed into place).
    long long end = monotonicUs() + 5000000;
    while (linePath_.empty() && monotonicUs() < end) {
        std::ifstream link(files_.path() + "/link");
        std::getline(link, linePath_);
        if (linePath_.empty())
            usleep(5000);
    }
    if (linePath_.empty())
        throw std::runtime_error("boardsim did not tell its line: " + report());
}

BoardProcess::~BoardProcess()
{
    kill(pid_, SIGTERM);
    long long end = monotonicUs() + 2000000;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (monotonicUs() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        usleep(2000);
    }
    close(errFd_);
}

std::vector<Line::Byte> BoardProcess::received() const
{
    std::vector<Line::Byte> bytes;
    std::ifstream log(files_.path() + "/log");
    std::string text;
    while (std::getline(log, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        long long atUs;
        unsigned value;
        if (fields >> atUs >> std::hex >> value)
            bytes.push_back({(unsigned char)value, atUs});
    }
    return bytes;
}

std::string BoardProcess::receivedText() const
{
    std::string text;
    for (const Line::Byte& b : received())
        text += (char)b.value;
    return text;
}

bool BoardProcess::waitForReceivedTail(const std::string& tail, int timeoutMs) const
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    for (;;) {
        std::string text = receivedText();
        if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            return true;
        if (monotonicUs() >= end)
            return false;
        usleep(10000);
    }
}

const std::string& BoardProcess::report()
{
    readAvailable(errFd_, report_, 0);
    return report_;
}

bool BoardProcess::waitForReport(const std::string& text, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (report_.find(text) == std::string::npos) {
        long long left = (end - monotonicUs()) / 1000;
        if (left <= 0)
            return false;
        readAvailable(errFd_, report_, left > 20 ? 20 : (int)left);
    }
    return true;
}

} // namespace harness
