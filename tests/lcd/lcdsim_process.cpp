#include "tests/lcd/lcdsim_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace lcdtest {

namespace {

long long nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

void sleepMs(int ms)
{
    timespec t = {0, ms * 1000000L};
    nanosleep(&t, nullptr);
}

} // namespace

LcdsimProcess::LcdsimProcess(const std::vector<std::string>& args, const std::string& dir, int outFd) : dir_(dir)
{
    std::vector<std::string> argv = {LCDSIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out = dir + "/lcdsim.out";
    std::string err = dir + "/lcdsim.err";
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        int in = open("/dev/null", O_RDONLY);
        int o = outFd >= 0 ? outFd : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(const_cast<char*>(a.c_str()));
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
}

LcdsimProcess::~LcdsimProcess()
{
    if (wait(0) == -1) {
        kill(pid_, SIGKILL);
        wait(2000);
    }
}

int LcdsimProcess::wait(int timeoutMs)
{
    long long end = nowMs() + timeoutMs;
    while (status_ == -2) {
        int st = 0;
        pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_)
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        else if (nowMs() >= end)
            return -1;
        else
            sleepMs(5);
    }
    return status_;
}

void LcdsimProcess::signal(int sig)
{
    if (status_ == -2)
        kill(pid_, sig);
}

std::string LcdsimProcess::errors() const
{
    return readFile(dir_ + "/lcdsim.err");
}

std::string LcdsimProcess::output() const
{
    return readFile(dir_ + "/lcdsim.out");
}

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lcdsim-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string waitForText(const std::string& path, const std::string& text, int timeoutMs)
{
    long long end = nowMs() + timeoutMs;
    std::string content;
    for (;;) {
        content = readFile(path);
        if (content.find(text) != std::string::npos || nowMs() >= end)
            return content;
        sleepMs(10);
    }
}

} // namespace lcdtest
