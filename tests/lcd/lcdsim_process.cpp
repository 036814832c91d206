#include "tests/lcd/lcdsim_process.h"

#include <fcntl.h>
#include <unistd.h>

#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"

namespace lcdtest {

namespace {

std::vector<std::string> commandOf(const std::vector<std::string>& args)
{
    std::vector<std::string> command = {harness::programPath("lcdsim")};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// Standard output's file, open only while the program is started.
struct OutputFile {
    explicit OutputFile(const std::string& path) : fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
    }
    ~OutputFile()
    {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};

} // namespace

LcdsimProcess::LcdsimProcess(const std::vector<std::string>& args, const std::string& dir, int outFd)
    : Process(commandOf(args), {}, -1, outFd >= 0 ? outFd : OutputFile(dir + "/lcdsim.out").fd), dir_(dir)
{
}

std::string LcdsimProcess::output() const
{
    return harness::readText(dir_ + "/lcdsim.out");
}

std::string waitForText(const std::string& path, const std::string& text, int timeoutMs)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    std::string content;
    for (;;) {
        content = harness::readText(path);
        if (content.find(text) != std::string::npos || harness::monotonicUs() >= end)
            return content;
        usleep(10000);
    }
}

} // namespace lcdtest
