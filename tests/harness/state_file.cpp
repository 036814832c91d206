#include "tests/harness/state_file.h"

#include <sstream>
#include <unistd.h>

#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"

namespace harness {

std::string stateField(const std::string& path, const std::string& name)
{
    std::istringstream lines(readText(path));
    std::string line, key = name + ": ";
    while (std::getline(lines, line))
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return "";
}

bool waitForStateField(const std::string& path, const std::string& name, const std::string& value, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (stateField(path, name) != value) {
        if (monotonicUs() >= end)
            return false;
        usleep(2000);
    }
    return true;
}

} // namespace harness
