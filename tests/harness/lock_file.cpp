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

// The text of a plain file, or "" for anything else. Checked on the open
// descriptor: a FIFO that a test of lock file safety plants there between a
// look and an open must neither block nor be read.
static std::string plainFileText(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::string text;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buf[128];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.assign(buf, (size_t)n);
    }
    close(fd);
    return text;
}

void removeLockFilesOf(pid_t pid)
{
    DIR* dir = opendir("/var/lock");
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string path = std::string("/var/lock/") + entry->d_name;
        if (std::string(entry->d_name).rfind("LCK..", 0) == 0 && atol(plainFileText(path).c_str()) == pid)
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
