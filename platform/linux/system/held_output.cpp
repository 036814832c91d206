#include "platform/linux/system/held_output.h"

#include <string.h>

#include "platform/linux/system/whole_write.h"

namespace {

char held[1024]; // a menu, drawn; a longer start goes out in parts
volatile size_t heldLength = 0;
volatile int heldFd = -1; // -1: nothing held, nor to be

} // namespace

void holdOutput(int fd)
{
    heldLength = 0;
    heldFd = fd;
}

bool heldWrite(int fd, const char* bytes, size_t length)
{
    if (heldFd < 0 || fd != heldFd)
        return false;
    if (heldLength + length > sizeof held)
        flushHeldOutput();
    if (length > sizeof held)
        return false;
    memcpy(held + heldLength, bytes, length);
    heldLength = heldLength + length;
    return true;
}

void flushHeldOutput()
{
    int fd = heldFd;
    size_t length = heldLength;
    if (fd < 0 || length == 0)
        return;
    heldLength = 0;
    writeWhole(fd, held, length);
}

void releaseHeldOutput()
{
    flushHeldOutput();
    heldFd = -1;
}
