#include "platform/linux/console/redirected_output.h"

#include <stdint.h>
#include <sys/types.h>

#include "platform/linux/system/whole_write.h"

namespace {

// The C library's own stream drops what it holds when a write fails, and
// a signal or a non-blocking descriptor would fail one: writeWhole keeps
// on. A reader that never takes the bytes is bounded by the signal's own
// ending.
ssize_t writeToFd(void* cookie, const char* bytes, size_t length)
{
    size_t done = writeWhole((int)(intptr_t)cookie, bytes, length);
    return done == 0 && length > 0 ? -1 : ssize_t(done);
}

} // namespace

FILE* openRedirectedStream(int fd)
{
    cookie_io_functions_t io = {};
    io.write = writeToFd;
    return fopencookie((void*)(intptr_t)fd, "w", io);
}
