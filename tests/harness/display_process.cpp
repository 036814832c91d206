#include "tests/harness/display_process.h"

#include <sstream>
#include <unistd.h>

#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"

namespace harness {

DisplayProcess::DisplayProcess(const std::string& size)
    : display_("lcdsim",
          {"--no-draw", "--size", size, "--link", dir_.path() + "/line", "--state", dir_.path() + "/state"},
          dir_.path() + "/line")
{
}

std::string DisplayProcess::state() const
{
    return readText(dir_.path() + "/state");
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

} // namespace harness
