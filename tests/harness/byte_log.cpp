#include "tests/harness/byte_log.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/harness/pty.h"

namespace harness {

std::vector<Line::Byte> readByteLog(const std::string& path)
{
    std::vector<Line::Byte> bytes;
    std::ifstream log(path);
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

bool waitForByteLogTail(const std::string& path, const std::string& tail, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    for (;;) {
        std::string text = textOf(readByteLog(path));
        if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            return true;
        if (monotonicUs() >= end)
            return false;
        usleep(10000);
    }
}

} // namespace harness
