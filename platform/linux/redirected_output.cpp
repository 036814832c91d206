#include "platform/linux/redirected_output.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <unistd.h>

namespace {

// The C library's own stream drops what it holds when a write fails, and a
// write that waits for a slow reader fails when a signal comes (the
// handlers do not restart calls, so that waits notice them). The signal is
// acted on at the program's next wait; the bytes still go out. A reader
// that never takes them is bounded by the signal's own ending.
ssize_t writeWhole(void* cookie, const char* bytes, size_t length)
{
    int fd = (int)(intptr_t)cookie;
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, bytes + done, length - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, -1);
            continue;
        }
        return done > 0 ? ssize_t(done) : -1;
    }
    return ssize_t(done);
}

} // namespace

FILE* openRedirectedStream(int fd)
{
    cookie_io_functions_t io = {};
    io.write = writeWhole;
    return fopencookie((void*)(intptr_t)fd, "w", io);
}
