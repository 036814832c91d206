/*
 * Puts a path's errno into words, looking for a dangling link only on ENOENT.
 */
#include "platform/linux/system/missing_path.h"

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

std::string missingPathReason(const char* path, int err)
{
    if (err != ENOENT)
        return strerror(err);
    char target[PATH_MAX];
    // readlink adds no terminator, so one byte stays free for it.
    ssize_t n = readlink(path, target, sizeof target - 1);
    if (n > 0) {
        target[n] = 0;
        return std::string("a link to ") + target + ", which does not exist";
    }
    return "no such file";
}
