#include "platform/linux/ports/com_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/common/shown_text.h"
#include "platform/linux/lines/tty/tty_discovery.h"

namespace {

const unsigned short conventionalBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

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
    } else if (setting && (startsWith(setting, "tcp://") || startsWith(setting, "rfc2217://"))) {
        snprintf(com.path, sizeof com.path, "%s", setting);
        com.transport = startsWith(setting, "tcp://") ? makeTcpLine(com) : makeRfc2217Line(com);
        com.base = conventionalBases[index];
    } else if (findTtyDevice(index, setting, com.path, sizeof com.path, problem)) {
        com.transport = makeTtyLine(com);
        unsigned short base = ttyKernelBase(com.path);
        com.base = base ? base : conventionalBases[index];
    } else if (!problem.empty()) {
        com.refusal = std::string(variable) + "=" + setting + ": " + problem + "; the port counts as missing";
    }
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
