#include "platform/windows/ports/serial_list.h"

#include <string>
#include <vector>

#include "platform/common/console/shown_text.h"
#include "platform/windows/lines/serial/serial_comm_list.h"
#include "platform/windows/ports/com_table.h"

void printSerialList(FILE* out)
{
    std::vector<ListedPort> listed = windowsListedPorts();
    fprintf(out, "Serial ports Windows lists (HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM):\n");
    if (listed.empty())
        fprintf(out, "  none\n");
    for (const ListedPort& port : listed)
        fprintf(out, "  %s  %s\n", shownText(port.name.c_str()).c_str(), shownText(port.device.c_str()).c_str());
    fprintf(out, "\nThe ports now:\n");
    ComPort* table = comTable();
    for (int i = 0; i < 4; i++) {
        const ComPort& com = table[i];
        char variable[8];
        snprintf(variable, sizeof variable, "COM%d", i + 1);
        std::string value;
        ComSetting setting = readComSetting(variable, value);
        if (!com.standsFor.empty())
            fprintf(out, "  %s  %s%s\n", variable, shownText(com.standsFor.c_str()).c_str(),
                setting == ComSetting::unset ? " (unset: Windows' port of that name)" : "");
        else if (!comRefusal(i).empty())
            fprintf(out, "  %s  none: %s\n", variable, shownText(comRefusal(i).c_str()).c_str());
        else if (setting == ComSetting::empty)
            fprintf(out, "  %s  none (set but empty)\n", variable);
        else
            fprintf(out, "  %s  none (unset, and Windows lists no %s)\n", variable, variable);
    }
}
