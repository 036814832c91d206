#include "platform/windows/lines/serial/serial_comm_list.h"

#include <windows.h>

std::vector<ListedPort> windowsListedPorts()
{
    std::vector<ListedPort> ports;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; i++) {
        char valueName[256];
        DWORD nameLength = sizeof valueName;
        BYTE data[256];
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        LONG r = RegEnumValueA(key, i, valueName, &nameLength, 0, &type, data, &dataLength);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataLength] = 0;
        ports.push_back({std::string(valueName, nameLength), (const char*)data});
    }
    RegCloseKey(key);
    return ports;
}

bool windowsListsPort(const char* name)
{
    for (const ListedPort& port : windowsListedPorts())
        if (lstrcmpiA(port.name.c_str(), name) == 0)
            return true;
    return false;
}
