#include "platform/linux/drawn_output.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <unistd.h>

#include "platform/linux/pc_glyphs.h"

namespace {

bool writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue; // a signal is handled at the next wait; the text still goes out
        if (n < 0 && errno == EAGAIN) {
            // Left non-blocking by another program that shares the
            // terminal: wait for room, as a blocking write would.
            pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, -1);
            continue;
        }
        if (n <= 0)
            return false; // the terminal has gone: nothing to show it on
        bytes += n;
        length -= n;
    }
    return true;
}

ssize_t writeToStream(void* cookie, const char* bytes, size_t length)
{
    return writeDrawn((int)(intptr_t)cookie, bytes, length) ? (ssize_t)length : -1;
}

} // namespace

bool writeDrawn(int fd, const char* bytes, size_t length)
{
    char drawn[1024];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (used + 4 > sizeof drawn) { // room for the longest glyph
            if (!writeAll(fd, drawn, used))
                return false;
            used = 0;
        }
        const char* glyph = pcGlyph((unsigned char)bytes[i]);
        if (!glyph) {
            drawn[used++] = bytes[i];
            continue;
        }
        while (*glyph)
            drawn[used++] = *glyph++;
    }
    return writeAll(fd, drawn, used);
}

FILE* openDrawnStream(int fd)
{
    cookie_io_functions_t io = {};
    io.write = writeToStream;
    return fopencookie((void*)(intptr_t)fd, "w", io);
}
