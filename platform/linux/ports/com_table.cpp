#include "platform/linux/ports/com_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/common/com_table_rules.h"
#include "platform/common/port_addresses.h"
#include "platform/common/shown_text.h"
#include "platform/linux/lines/tty/tty_discovery.h"

namespace {

// A scheme is the same whatever its case (TCP:// is tcp://).
bool startsWith(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// The COMn setting picks the kind of line: an address on the network by its
// scheme, anything else a tty device. A value is used whole or not at all:
// one cut to fit would name something else.
void discover(ComDevice& com, int index)
{
    char variable[16];
    snprintf(variable, sizeof variable, "COM%d", index + 1);
    com.number = index + 1;
    const char* setting = getenv(variable);
    std::string problem;
    if (setting && strlen(setting) >= sizeof com.path) {
        com.refusal = std::string(variable) + ": the value is " + std::to_string(strlen(setting)) +
                      " characters long, more than a path may be (" + std::to_string(sizeof com.path - 1) +
                      "); the port counts as missing";
    } else if (setting && startsWith(setting, "telnet://")) {
        // Plain telnet does not set the remote line; the two kinds that work
        // are named, rather than looking for a file of that name.
        com.refusal = std::string(variable) + "=" + setting +
                      ": use rfc2217:// (telnet that sets the line) or tcp:// (raw bytes); the port counts as missing";
    } else if (setting && namesNetLine(setting)) {
        snprintf(com.path, sizeof com.path, "%s", setting);
        com.transport = makeNetLine(com);
        com.base = conventionalComBases[index];
    } else if (findTtyDevice(index, setting, com.path, sizeof com.path, problem)) {
        com.transport = makeTtyLine(com);
        unsigned short base = ttyKernelBase(com.path);
        com.base = base ? base : conventionalComBases[index];
    } else if (!problem.empty()) {
        com.refusal = std::string(variable) + "=" + setting + ": " + problem + "; the port counts as missing";
    }
}

} // namespace

ComDevice* comTable()
{
    return comTableFound<ComDevice>(discover);
}

ComDevice* comByPort(int port)
{
    return comOfPort(comTable(), port);
}

ComDevice* comByAddress(unsigned short address, int* reg)
{
    return comAnswering(comTable(), address, reg);
}

void comTellRefusals()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    ComDevice* table = comTable();
    for (int i = 0; i < 4; i++)
        if (!table[i].refusal.empty())
            fprintf(stderr, "%s\n", shownText(table[i].refusal.c_str()).c_str());
}
