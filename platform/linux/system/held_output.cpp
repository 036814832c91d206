#include "platform/linux/system/held_output.h"

#include <signal.h>
#include <string.h>

#include "platform/linux/system/whole_write.h"

namespace {

char held[1024];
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
    if (heldLength + length > sizeof held) {
        releaseHeldOutput();
        return false;
    }
    memcpy(held + heldLength, bytes, length);
    heldLength = heldLength + length;
    return true;
}

void releaseHeldOutput()
{
    int fd = heldFd;
    if (fd < 0)
        return;
    heldFd = -1;
    writeWhole(fd, held, heldLength);
    heldLength = 0;
}
