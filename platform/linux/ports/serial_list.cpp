#include "platform/linux/ports/serial_list.h"

#include <stdlib.h>

#include "platform/common/console/shown_text.h"
#include "platform/linux/lines/tty/serial_candidates.h"
#include "platform/linux/ports/com_table.h"

void printSerialList(FILE* out)
{
    std::vector<SerialCandidate> found = serialCandidates();
    fprintf(out, "Serial devices on this machine:\n");
    if (found.empty())
        fprintf(out, "  none found (no UART, no /dev/serial0 or serial1, nothing in /dev/serial/by-id, no ttyUSB or ttyACM)\n");
    for (const SerialCandidate& c : found)
        fprintf(out, "  %s%s%s\n", shownText(c.path.c_str()).c_str(), c.note.empty() ? "" : "  ", c.note.c_str());
    fprintf(out, "\nThe ports now:\n");
    ComPort* table = comTable();
    for (int i = 0; i < 4; i++) {
        const ComPort& com = table[i];
        char variable[8];
        snprintf(variable, sizeof variable, "COM%d", i + 1);
        const char* setting = getenv(variable);
        if (!com.standsFor.empty())
            fprintf(out, "  %s  %s%s\n", variable, shownText(com.standsFor.c_str()).c_str(), setting ? "" : " (unset: the machine's own UART)");
        else if (!comRefusal(i).empty())
            fprintf(out, "  %s  none: %s\n", variable, shownText(comRefusal(i).c_str()).c_str());
        else if (setting)
            fprintf(out, "  %s  none (set but empty)\n", variable);
        else
            fprintf(out, "  %s  none (unset, and the machine has no usable UART ttyS%d)\n", variable, i);
    }
}

std::string serialCandidateNames()
{
    std::string names;
    for (const SerialCandidate& c : serialCandidates()) {
        if (!c.usable)
            continue;
        if (!names.empty())
            names += ", ";
        names += c.path;
    }
    return names;
}
