#include "platform/linux/tty_discovery.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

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

} // namespace

// Unset falls back to the machine's own UART of that number, never to the
// system console.
bool findTtyDevice(int index, const char* setting, char* path, size_t size)
{
    path[0] = 0;
    if (setting) {
        if (*setting && isCharacterDevice(setting))
            snprintf(path, size, "%s", setting);
    } else {
        char name[16], device[32];
        snprintf(name, sizeof name, "ttyS%d", index);
        snprintf(device, sizeof device, "/dev/%s", name);
        if (isCharacterDevice(device) && isRealUart(name) && !isSystemConsole(name))
            snprintf(path, size, "%s", device);
    }
    return path[0] != 0;
}

unsigned short ttyKernelBase(const char* path)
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
    return 0;
}
