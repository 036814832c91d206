#include "platform/linux/system/whole_write.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

// A write that waits for a slow reader fails when a signal comes (the
// handlers do not restart calls, so that waits notice them): the signal is
// acted on at the program's next wait, and the bytes still go out. A
// descriptor left non-blocking by another program that shares it is waited
// on for room, as a blocking write would.
size_t writeWhole(int fd, const char* bytes, size_t length)
{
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
        break;
    }
    return done;
}
