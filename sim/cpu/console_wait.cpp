// Preloaded into the 8051 simulator by cpuboard. s51 (0.6.4), when stopped
// between commands, looks at its console and its serial port and, finding
// nothing, sleeps 100 ms before it looks again; that pause is its only call
// of nanosleep. A command would wait up to that long. Here the pause is
// spent waiting for any of its pipes, terminals or sockets to have something
// to read, for at most the same time, so that a command or a byte on its
// serial port is taken at once and a simulator with nothing to do costs
// nothing.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int fdsLookedAt = 64;

// Its descriptors that can become readable: pipes, terminals, sockets open
// for reading (a regular file always is).
nfds_t inputs(pollfd* fds)
{
    nfds_t n = 0;
    for (int fd = 0; fd < fdsLookedAt; ++fd) {
        int flags = fcntl(fd, F_GETFL);
        struct stat st;
        if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY || fstat(fd, &st) != 0)
            continue;
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode))
            fds[n++] = {fd, POLLIN, 0};
    }
    return n;
}

} // namespace

extern "C" int nanosleep(const timespec* request, timespec*)
{
    pollfd fds[fdsLookedAt];
    nfds_t n = inputs(fds);
    timespec now, end;
    clock_gettime(CLOCK_MONOTONIC, &now);
    end = {now.tv_sec + request->tv_sec, now.tv_nsec + request->tv_nsec};
    if (end.tv_nsec >= 1000000000L) {
        ++end.tv_sec;
        end.tv_nsec -= 1000000000L;
    }
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec left = {end.tv_sec - now.tv_sec, end.tv_nsec - now.tv_nsec};
        if (left.tv_nsec < 0) {
            --left.tv_sec;
            left.tv_nsec += 1000000000L;
        }
        if (left.tv_sec < 0)
            return 0;
        if (ppoll(fds, n, &left, nullptr) <= 0)
            return 0; // the time is over, or a signal came: s51 just looks again
        for (nfds_t i = 0; i < n; ++i)
            if (fds[i].revents & POLLIN)
                return 0;
        // Only hang-ups (its configuration pipe, read to its end) or errors:
        // those are no reason to look again; the rest are waited for.
        for (nfds_t i = 0; i < n; ++i)
            if (fds[i].revents)
                fds[i].fd = -1;
    }
}
