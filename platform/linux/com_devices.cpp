#include "platform/linux/com_devices.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const unsigned short conventionalBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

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

// The UART's own I/O base when the kernel reports one, else the
// conventional base of that port number.
unsigned short ioBase(const char* path, int index)
{
    char name[64], sysPath[128], text[32];
    kernelName(path, name, sizeof name);
    if (strncmp(name, "ttyS", 4) == 0) {
        snprintf(sysPath, sizeof sysPath, "/sys/class/tty/%s/port", name);
        if (readSysfs(sysPath, text, sizeof text)) {
            unsigned long port = strtoul(text, 0, 0);
            if (port != 0 && port < 0xFFF8)
                return (unsigned short)port;
        }
    }
    return conventionalBases[index];
}

bool isCharacterDevice(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// COMn names the device; unset falls back to the machine's own UART of that
// number, never to the system console.
void discover(ComDevice& com, int index)
{
    char variable[8];
    snprintf(variable, sizeof variable, "COM%d", index + 1);
    com.number = index + 1;
    const char* setting = getenv(variable);
    if (setting) {
        if (*setting && isCharacterDevice(setting))
            snprintf(com.path, sizeof com.path, "%s", setting);
    } else {
        char name[16], path[32];
        snprintf(name, sizeof name, "ttyS%d", index);
        snprintf(path, sizeof path, "/dev/%s", name);
        if (isCharacterDevice(path) && isRealUart(name) && !isSystemConsole(name))
            snprintf(com.path, sizeof com.path, "%s", path);
    }
    com.base = com.path[0] ? ioBase(com.path, index) : 0;
}

} // namespace

ComDevice* comTable()
{
    static ComDevice table[4];
    static bool discovered = false;
    if (!discovered) {
        discovered = true;
        for (int i = 0; i < 4; i++)
            discover(table[i], i);
    }
    return table;
}

ComDevice* comByPort(int port)
{
    if (port < 0 || port > 3)
        return 0;
    ComDevice* com = &comTable()[port];
    return com->base ? com : 0;
}

ComDevice* comByAddress(unsigned short address, int* reg)
{
    ComDevice* table = comTable();
    for (int i = 0; i < 4; i++) {
        if (table[i].base && address >= table[i].base && address < table[i].base + 8) {
            *reg = address - table[i].base;
            return &table[i];
        }
    }
    return 0;
}

void comFailed(const ComDevice& com, const char* what, int err)
{
    if (err)
        fprintf(stderr, "COM%d (%s): %s: %s\n", com.number, com.path, what, strerror(err));
    else
        fprintf(stderr, "COM%d (%s): %s\n", com.number, com.path, what);
    exit(1);
}

void comCheckPoll(const ComDevice& com, short revents)
{
    if (revents & POLLNVAL)
        comFailed(com, "line lost: device closed", 0);
    // A byte that came before the hang-up is still read first.
    if ((revents & (POLLERR | POLLHUP)) && !(revents & POLLIN))
        comFailed(com, "line lost: hung up", 0);
}

void comOpen(ComDevice& com)
{
    if (com.fd >= 0)
        return;
    int fd = open(com.path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        comFailed(com, "cannot open", errno);
    // Like other serial tools on Linux: one program per line.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            comFailed(com, "in use by another program", 0);
        comFailed(com, "cannot lock", err);
    }
    // Raw at once, so the line discipline never echoes the far end's bytes
    // back before the line is set up.
    termios tio;
    if (tcgetattr(fd, &tio) == 0) {
        speed_t speed = cfgetospeed(&tio);
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~CRTSCTS;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        tcsetattr(fd, TCSANOW, &tio);
    } else if (errno != ENOTTY) {
        comFailed(com, "cannot set up", errno);
    }
    com.fd = fd;
}
