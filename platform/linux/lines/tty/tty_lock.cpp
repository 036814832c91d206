#include "platform/linux/lines/tty/tty_lock.h"

#include <errno.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/linux/lines/com_port.h"

void ttyLock(const ComPort& com, int fd)
{
    // Like other serial tools on Linux: one program per line.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            comFailed(com, "in use by another program", 0);
        comFailed(com, "cannot lock", err);
    }
}
