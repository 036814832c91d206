#include "bench/program_ends.h"

#include <poll.h>
#include <unistd.h>

using harness::monotonicUs;

bool ProgramEnds::pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (!done()) {
        long long left = end - monotonicUs();
        if (left <= 0)
            return false;
        pollfd fds[2] = {{line.master(), POLLIN, 0}, {console.master(), POLLIN, 0}};
        // Round up, so that the last sub-millisecond wait still sleeps.
        if (poll(fds, 2, (int)((left + 999) / 1000)) <= 0)
            continue;
        unsigned char buffer[4096];
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(line.master(), buffer, sizeof buffer);
            long long at = monotonicUs();
            for (ssize_t i = 0; i < n; i++)
                received.push_back({buffer[i], at});
        }
        if (fds[1].revents & POLLIN) {
            ssize_t n = read(console.master(), buffer, sizeof buffer);
            if (n > 0)
                screen.append((char*)buffer, n);
        }
    }
    return true;
}
