#include "platform/linux/console/screen_line.h"

#include <signal.h>
#include <stdint.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/linux/system/held_output.h"
#include "platform/linux/system/whole_write.h"

namespace {

volatile sig_atomic_t midLine = 0;

ssize_t writeMessage(void* cookie, const char* bytes, size_t length)
{
    int fd = (int)(intptr_t)cookie;
    flushHeldOutput(); // a message comes after what was printed before it
    if (length > 0)
        screenLineEnd(fd);
    size_t done = writeWhole(fd, bytes, length);
    screenLineNote(bytes, done);
    return done == 0 && length > 0 ? -1 : ssize_t(done);
}

} // namespace

void screenLineNote(const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        char c = bytes[i];
        if (c == '\n' || c == '\r')
            midLine = 0;
        else if (c != '\a' && c != '\b')
            midLine = 1; // a backspace at the start stays there; one later leaves the line unfinished
    }
}

void screenLineEnd(int fd)
{
    flushHeldOutput(); // the line's end is after what was printed
    if (midLine && fd >= 0 && write(fd, "\n", 1) == 1)
        midLine = 0;
}

FILE* openMessageStream(int fd)
{
    cookie_io_functions_t io = {};
    io.write = writeMessage;
    return fopencookie((void*)(intptr_t)fd, "w", io);
}
