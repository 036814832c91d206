#include "platform/linux/lines/tty/tty_discovery.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/linux/system/missing_path.h"
#include "platform/linux/system/standard_terminals.h"

namespace {

// Reads a short text file of the kernel's (sysfs) into `out`; false if absent.
bool readSysfs(const char* path, char* out, size_t size)
{
    FILE* f = fopen(path, "r");
    if (!f)
        return false;
    size_t n = fread(out, 1, size - 1, f);
    fclose(f);
    out[n] = 0;
    return true;
}

// The kernel's name of a tty device ("ttyS0"), following links such as
// /dev/serial/by-id/...; "" when it has none.
void kernelName(const char* path, char* name, size_t size)
{
    char real[PATH_MAX];
    name[0] = 0;
    if (!realpath(path, real))
        return;
    const char* base = strrchr(real, '/');
    base = base ? base + 1 : real;
    if (strlen(base) < size)
        strcpy(name, base);
}

// A ttyS node is a real UART only when the kernel found one behind it.
bool isRealUart(const char* name)
{
    char path[128], text[32];
    snprintf(path, sizeof path, "/sys/class/tty/%s/type", name);
    return readSysfs(path, text, sizeof text) && atoi(text) != 0;
}

bool isSystemConsole(const char* name)
{
    char active[256];
    if (!readSysfs("/sys/class/tty/console/active", active, sizeof active))
        return false;
    for (char* word = strtok(active, " \n"); word; word = strtok(0, " \n"))
        if (strcmp(word, name) == 0)
            return true;
    return false;
}

bool isCharacterDevice(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// The terminal the program runs on (its standard streams' or, /dev/tty,
// its controlling one): as a line it would be set to the line's speed
// under the user's own shell.
bool isOwnTerminal(dev_t device)
{
    if (device == makedev(5, 0))
        return true;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        dev_t own;
        if (standardTerminalDevice(fd, own) && own == device)
            return true;
    }
    return false;
}

// The last part of a link's target, "" when `link` is none.
std::string linkBase(const char* link)
{
    char target[PATH_MAX];
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return "";
    target[n] = 0;
    const char* base = strrchr(target, '/');
    return base ? base + 1 : target;
}

// How the kernel lists a character device, told without opening it (an
// open alone can reset a board): the subsystem it files it by ("tty") and,
// for a tty, the device's own name ("ttyS0", whatever link named it). Both
// "" when it does not list it: a pty, or a kernel that cannot tell.
void kernelListing(dev_t device, std::string& subsystem, std::string& name)
{
    char link[64];
    int length = snprintf(link, sizeof link, "/sys/dev/char/%u:%u", major(device), minor(device));
    snprintf(link + length, sizeof link - size_t(length), "/subsystem");
    subsystem = linkBase(link);
    if (subsystem != "tty")
        return;
    link[length] = 0;
    name = linkBase(link);
}

// What is wrong with the device a COMn value names; "" when it is a
// character device this user may read and write. `kernelName` gets the
// kernel's name of the device, where it has one.
std::string settingProblem(const char* setting, std::string& kernelName)
{
    struct stat st;
    if (stat(setting, &st) != 0) {
        int err = errno;
        if (err == EACCES)
            return "permission denied on the way to it";
        return missingPathReason(setting, err);
    }
    if (S_ISREG(st.st_mode))
        return "a regular file, not a character device";
    if (S_ISDIR(st.st_mode))
        return "a directory, not a character device";
    if (S_ISFIFO(st.st_mode))
        return "a FIFO, not a character device";
    if (!S_ISCHR(st.st_mode))
        return "not a character device";
    if (isOwnTerminal(st.st_rdev))
        return "this is the program's own terminal";
    std::string subsystem;
    kernelListing(st.st_rdev, subsystem, kernelName);
    if (!subsystem.empty() && subsystem != "tty")
        return "a character device, but not a terminal (no serial line)";
    if (faccessat(AT_FDCWD, setting, R_OK | W_OK, AT_EACCESS) != 0) {
        if (errno != EACCES)
            return strerror(errno);
        // Serial devices are the business of a group (dialout on Debian):
        // say which, as that is what the user must join; unless joining it
        // would not help, or would hand the user the superuser's group.
        group* owner = getgrgid(st.st_gid);
        std::string name = owner ? owner->gr_name : std::to_string(st.st_gid);
        char mode[8];
        snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        std::string device = std::string("the device (group ") + name + ", mode " + mode + ")";
        if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
            return "permission denied; " + device + " is not open to reading and writing by its group either";
        if (st.st_gid == 0)
            return "permission denied; " + device + " is open only to its owner and the superuser's group";
        return "permission denied; the device belongs to the group " + name +
               ": the user must be in it (sudo adduser $USER " + name + ", then log in again)";
    }
    return "";
}

} // namespace

// With nothing set, port n is the ttyS device of that number, provided a
// UART really sits behind it and the kernel does not print its own messages
// there: a program on the console's line would talk over them.
bool findTtyDevice(
    int index, const char* setting, char* path, size_t size, std::string& problem, std::string& kernelName)
{
    path[0] = 0;
    problem.clear();
    kernelName.clear();
    if (setting) {
        if (!*setting)
            return false; // no such port, as asked
        problem = settingProblem(setting, kernelName);
        if (problem.empty())
            snprintf(path, size, "%s", setting);
    } else {
        char name[16], device[32];
        snprintf(name, sizeof name, "ttyS%d", index);
        snprintf(device, sizeof device, "/dev/%s", name);
        if (isCharacterDevice(device) && isRealUart(name) && !isSystemConsole(name)) {
            snprintf(path, size, "%s", device);
            kernelName = name;
        }
    }
    return path[0] != 0;
}

unsigned short ttyKernelBaseOf(const std::string& name)
{
    char sysPath[128], text[32];
    if (name.compare(0, 4, "ttyS") == 0 && name.size() < 64) {
        snprintf(sysPath, sizeof sysPath, "/sys/class/tty/%s/port", name.c_str());
        if (readSysfs(sysPath, text, sizeof text)) {
            unsigned long port = strtoul(text, 0, 0);
            if (port != 0 && port < 0xFFF8)
                return (unsigned short)port;
        }
    }
    return 0;
}

unsigned short ttyKernelBase(const char* path)
{
    char name[64];
    kernelName(path, name, sizeof name);
    return ttyKernelBaseOf(name);
}

unsigned long long ttyKernelMemoryBase(const char* path)
{
    char name[64], sysPath[128], text[32];
    kernelName(path, name, sizeof name);
    if (!name[0] || ttyKernelBase(path))
        return 0;
    snprintf(sysPath, sizeof sysPath, "/sys/class/tty/%s/iomem_base", name);
    return readSysfs(sysPath, text, sizeof text) ? strtoull(text, 0, 0) : 0;
}

bool ttyIsRealUart(const char* name)
{
    return isRealUart(name);
}

bool ttyIsSystemConsole(const char* name)
{
    return isSystemConsole(name);
}
