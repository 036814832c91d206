#include "tests/harness/lock_file.h"

#include <stdlib.h>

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

std::string heldByMessage(const std::string& device, pid_t owner)
{
    return "COM1 (" + device + "): in use by another program (process " + std::to_string(owner) + ", lock file " +
           lockFileOf(device) + ")\n";
}

} // namespace harness
