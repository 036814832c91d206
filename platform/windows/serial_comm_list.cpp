#include "platform/windows/serial_comm_list.h"

#include <windows.h>

bool windowsListsPort(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool listed = false;
    for (DWORD i = 0; !listed; i++) {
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
        listed = lstrcmpiA((const char*)data, name) == 0;
    }
    RegCloseKey(key);
    return listed;
}
