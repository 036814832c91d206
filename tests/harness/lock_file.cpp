#include "tests/harness/lock_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/harness/read_text.h"

namespace harness {

std::string lockFileOf(const std::string& device)
{
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "/var/lock/LCK.." + name;
}

pid_t lockOwner(const std::string& device)
{
    return (pid_t)atol(readText(lockFileOf(device)).c_str());
}

bool writeLockFile(const std::string& device, const std::string& content, mode_t mode)
{
    int fd = open(lockFileOf(device).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool written = write(fd, content.data(), content.size()) == (ssize_t)content.size();
    close(fd);
    return written;
}

void removeLockFilesOf(pid_t pid)
{
    DIR* dir = opendir("/var/lock");
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string path = std::string("/var/lock/") + entry->d_name;
        // Only plain files: a FIFO planted there (by a test of lock file
        // safety) would block the read.
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (std::string(entry->d_name).rfind("LCK..", 0) == 0 && atol(readText(path).c_str()) == pid)
            unlink(path.c_str());
    }
    closedir(dir);
}

std::string heldByMessage(const std::string& device, pid_t owner)
{
    return "COM1 (" + device + "): in use by another program (process " + std::to_string(owner) + ", lock file " +
           lockFileOf(device) + ")\n";
}

} // namespace harness
