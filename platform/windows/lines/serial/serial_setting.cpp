#include "platform/windows/lines/serial/serial_setting.h"

#include <windows.h>

#include "platform/windows/lines/serial/serial_comm_list.h"

namespace {

// A name in Windows' table of device names (COM5, CNCA0, NUL), where every
// serial port's driver enters the port's name; asked without opening it.
bool isDeviceName(const std::string& name)
{
    char target[1024];
    return QueryDosDeviceA(name.c_str(), target, sizeof target) != 0 ||
           GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// COM followed by a number, whatever the case: a name Windows' file calls
// answer as a device even where there is none, so only its table of device
// names can tell.
bool isComName(const std::string& name)
{
    return name.size() > 3 && _strnicmp(name.c_str(), "COM", 3) == 0 &&
           name.find_first_not_of("0123456789", 3) == std::string::npos;
}

std::string noSuchPort()
{
    std::string listed;
    for (const ListedPort& port : windowsListedPorts())
        listed += (listed.empty() ? "" : ", ") + port.name;
    return "no such port (Windows lists " + (listed.empty() ? std::string("none") : listed) + ")";
}

} // namespace

std::string serialSettingProblem(const std::string& setting)
{
    // COM5, COM5: and \\.\COM5 all name the device COM5.
    const bool devicePath = setting.rfind("\\\\.\\", 0) == 0;
    std::string name = devicePath ? setting.substr(4) : setting;
    if (!devicePath && !name.empty() && name.back() == ':')
        name.pop_back();
    const bool plainName = !name.empty() && name.find_first_of("\\/:") == std::string::npos;
    if (plainName) {
        if (isDeviceName(name))
            return "";
        if (devicePath || isComName(name))
            return noSuchPort();
    } else if (devicePath) {
        return ""; // a longer device path only an open can judge
    }
    DWORD attributes = GetFileAttributesA(setting.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND)
            return ""; // the open says what it finds
        return plainName ? noSuchPort() : "no such file";
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "a folder, not a serial port";
    return ""; // a file: the open finds it is no port
}
