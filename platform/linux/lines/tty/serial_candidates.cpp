#include "platform/linux/lines/tty/serial_candidates.h"

#include <ctype.h>
#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/linux/lines/tty/tty_discovery.h"

namespace {

// Names in `dir` that start with `prefix`, in natural order (ttyUSB2
// before ttyUSB10).
std::vector<std::string> namesIn(const char* dir, const char* prefix)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir)) {
        while (dirent* e = readdir(d))
            if (strncmp(e->d_name, prefix, strlen(prefix)) == 0 && e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

bool isCharacterDevice(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

std::vector<SerialCandidate> serialCandidates()
{
    std::vector<SerialCandidate> found;
    // The 8250 family's (a PC's, a Raspberry Pi's mini UART) and the PL011s.
    for (const char* prefix : {"ttyS", "ttyAMA"}) {
        for (const std::string& name : namesIn("/dev", prefix)) {
            std::string path = "/dev/" + name;
            if (!isCharacterDevice(path) || !ttyIsRealUart(name.c_str()))
                continue;
            char note[64] = "UART";
            if (unsigned short base = ttyKernelBase(path.c_str()))
                snprintf(note, sizeof note, "UART at 0x%X", base);
            else if (unsigned long long memory = ttyKernelMemoryBase(path.c_str()))
                snprintf(note, sizeof note, "UART at memory 0x%llX", memory);
            bool console = ttyIsSystemConsole(name.c_str());
            found.push_back({path, console ? std::string(note) + ", the system console" : note, !console});
        }
    }
    // A link names its device; one whose device is gone is left out.
    auto addLink = [&found](const std::string& path) {
        char target[PATH_MAX];
        if (realpath(path.c_str(), target))
            found.push_back({path, std::string("-> ") + target, true});
    };
    for (const std::string& name : namesIn("/dev", "serial"))
        if (name.size() > 6 && isdigit((unsigned char)name[6]))
            addLink("/dev/" + name);
    for (const std::string& name : namesIn("/dev/serial/by-id", ""))
        addLink("/dev/serial/by-id/" + name);
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (const std::string& name : namesIn("/dev", prefix))
            if (isCharacterDevice("/dev/" + name))
                found.push_back({"/dev/" + name, "", true});
    return found;
}
