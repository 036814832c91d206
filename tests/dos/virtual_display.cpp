#include "tests/dos/virtual_display.h"

#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace dostest {

VirtualDisplay::VirtualDisplay(const std::string& logPath)
{
    // Xvfb picks a free display number and writes it to descriptor 3 once
    // it takes connections. -noreset: by default the server starts afresh
    // whenever its last client leaves, and SDL's first look at the display
    // is such a client; the real connection right after it then fails.
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe");
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "640x480x24"},
        std::vector<std::string>{}, logPath, ready[1]);
    close(ready[1]);
    std::string number;
    long long end = monotonicMs() + 10000;
    while (monotonicMs() < end) {
        pollfd p = {ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ready[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start (is the package xvfb installed?), see " + logPath);
    name_ = ":" + number;
}

} // namespace dostest
