#include "tests/harness/board_process.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/harness/pty.h"

namespace harness {

namespace {

std::vector<std::string> boardArgs(const TempDir& files, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--link", files.path() + "/link", "--log", files.path() + "/log"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

} // namespace

BoardProcess::BoardProcess(const std::vector<std::string>& options)
    : board_("boardsim", boardArgs(files_, options), files_.path() + "/link")
{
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
    return textOf(received());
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

} // namespace harness
