// Descriptors 0, 1 and 2 are open before the backend makes any of its own.
// A program started with one of them closed would otherwise hand that number
// to the first thing it opens (the signal pipe, a device), and then read its
// own wake-ups as keys or write its output into them.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// First of all the start-up work (the lowest priority number runs first).
__attribute__((constructor(101))) void openStandardDescriptors()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Every lower number is open, so this one is what open() hands out.
        int got = open("/dev/null", O_RDWR);
        if (got != fd)
            _exit(1); // no /dev/null: nothing safe to run on
    }
}

} // namespace
