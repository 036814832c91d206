#include "platform/linux/lines/tty/uucp_lock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/common/console/shown_text.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/tty/lock_owner.h"

namespace {

const char lockDirectory[] = "/var/lock";

// Ours, for removal; written before the file is made, read by a signal
// handler, so plain arrays.
char held[4][PATH_MAX];
volatile int heldCount = 0;

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3: the name
// below /dev with '/' as '_', as other tools spell it. Links are followed,
// so /dev/serial/by-id/... locks the device itself.
bool lockPath(const char* device, char* out, size_t size)
{
    char real[PATH_MAX];
    if (!realpath(device, real))
        return false;
    const char* name = strncmp(real, "/dev/", 5) == 0 ? real + 5 : strrchr(real, '/') + 1;
    char spelled[PATH_MAX];
    snprintf(spelled, sizeof spelled, "%s", name);
    for (char* p = spelled; *p; p++)
        if (*p == '/')
            *p = '_';
    int n = snprintf(out, size, "%s/LCK..%s", lockDirectory, spelled);
    return n > 0 && (size_t)n < size;
}

// What a look at an existing lock file found.
struct Found {
    bool gone = false; // removed meanwhile
    long owner = 0;    // 0 when it names no process that can exist
    time_t changed = 0;
};

const char* oddKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

// Reads the lock file at `path`. The lock directory is open to everyone:
// whatever was planted there must not block the program (a FIFO), lead it
// elsewhere (a link) or flood it (a huge file). Anything but a plain file
// ends the program with a message saying what it is.
Found look(const ComPort& com, const char* path)
{
    Found found;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (fd < 0 && errno == ENOENT) {
        found.gone = true;
        return found;
    }
    if (fd < 0 && errno == ELOOP)
        st.st_mode = S_IFLNK;
    else if (fd < 0 || fstat(fd, &st) != 0) {
        std::string what = std::string("cannot read the lock file ") + path + ": " + strerror(errno);
        comFailed(com, what.c_str(), 0);
    }
    if (!S_ISREG(st.st_mode)) {
        std::string what = std::string("the lock file ") + path + " is " + oddKind(st.st_mode) +
                           ", not a lock file";
        comFailed(com, what.c_str(), 0);
    }
    char text[lockFileMaxBytes];
    ssize_t n = read(fd, text, sizeof text);
    close(fd);
    found.owner = n > 0 ? lockOwnerFrom(text, size_t(n)) : 0;
    found.changed = st.st_mtime;
    return found;
}

bool alive(long pid)
{
    return pid > 0 && pid != getpid() && (kill((pid_t)pid, 0) == 0 || errno == EPERM);
}

// Whether process `pid` has `device` open; true when that cannot be seen
// (another user's process).
bool holdsDevice(long pid, const char* device)
{
    char real[PATH_MAX], fdDir[64];
    if (!realpath(device, real))
        return true;
    snprintf(fdDir, sizeof fdDir, "/proc/%ld/fd", pid);
    DIR* dir = opendir(fdDir);
    if (!dir)
        return true;
    bool holds = false;
    while (dirent* entry = readdir(dir)) {
        char link[PATH_MAX], target[PATH_MAX];
        snprintf(link, sizeof link, "%s/%s", fdDir, entry->d_name);
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0) {
            target[n] = 0;
            holds = holds || strcmp(target, real) == 0;
        }
    }
    closedir(dir);
    return holds;
}

// A lock is held while its process lives; one whose number now belongs to
// a process that has not had the device open for a while (the owner died,
// the number went to someone else) is as stale as one whose process is
// gone. The while covers a tool that makes its lock first and opens after.
bool stillHeld(const Found& lock, const char* device)
{
    if (!alive(lock.owner))
        return false;
    if (time(0) - lock.changed < 3)
        return true;
    return holdsDevice(lock.owner, device);
}

// Made under a name of our own and linked into place: the lock appears
// whole or not at all, and of two programs only one can link it. The name
// is new and unforeseeable (O_EXCL, random): nothing planted there is opened.
bool create(const char* path, int& err)
{
    long self = (long)getpid();
    char temporary[PATH_MAX];
    snprintf(temporary, sizeof temporary, "%s/LTMP..%ld.XXXXXX", lockDirectory, self);
    int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    char text[16];
    int length = snprintf(text, sizeof text, "%10ld\n", self);
    bool written = write(fd, text, length) == length;
    err = errno;
    fchmod(fd, 0644); // whatever the umask: other tools read the owner from it
    close(fd);
    bool linked = written && link(temporary, path) == 0;
    if (written)
        err = errno;
    unlink(temporary);
    return linked;
}

void removeAtExit()
{
    uucpLocksRemove();
}

} // namespace

void uucpLock(const ComPort& com)
{
    char path[PATH_MAX];
    if (!lockPath(com.standsFor.c_str(), path, sizeof path) || heldCount == 4)
        return;
    snprintf(held[heldCount], sizeof held[0], "%s", path);
    for (int attempt = 0; attempt < 3; attempt++) {
        int err = 0;
        if (create(path, err)) {
            if (heldCount == 0) {
                atexit(removeAtExit);
                signalsAtEnd(uucpLocksRemove);
            }
            heldCount = heldCount + 1;
            return;
        }
        if (err == ENOENT || err == ENOTDIR)
            return; // no lock directory: no tool here locks that way
        if (err != EEXIST) {
            fprintf(stderr, "COM%d (%s): warning: no lock file %s: %s\n", com.number, shownText(com.standsFor.c_str()).c_str(),
                shownText(path).c_str(), strerror(err));
            return;
        }
        Found lock = look(com, path);
        if (lock.gone)
            continue; // removed meanwhile: try again, and never remove what may be a new one
        if (stillHeld(lock, com.standsFor.c_str())) {
            std::string what = "in use by another program (process " + std::to_string(lock.owner) + ", lock file " +
                               path + ")";
            comFailed(com, what.c_str(), 0);
        }
        // Its owner has gone without removing it: stale, ours to take.
        if (unlink(path) != 0 && errno != ENOENT) {
            // In a directory open to all (sticky), only its owner may remove it.
            std::string what = std::string("cannot remove the stale lock file ") + path + ": " + strerror(errno);
            comFailed(com, what.c_str(), 0);
        }
    }
    comFailed(com, "cannot take the lock file; another program keeps making it", 0);
}

void uucpLocksRemove()
{
    for (int i = 0; i < heldCount; i++)
        unlink(held[i]);
}
