/*
 * Writes the content to a temporary file marked with the process id, then renames it over the
 * target.
 */
#include "sim/common/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "sim/common/write_all.h"

namespace sim {

bool writeFileAtomically(const std::string& path, const std::string& content)
{
    std::string temp = path + ".tmp." + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, content);
    written = close(fd) == 0 && written;
    if (written && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    // unlink() may change errno, so the value from the failure is kept for the caller.
    int why = errno;
    unlink(temp.c_str());
    errno = why;
    return false;
}

} // namespace sim
