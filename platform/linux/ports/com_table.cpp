#include "platform/linux/ports/com_table.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/common/ports/com_table_rules.h"
#include "platform/common/ports/port_addresses.h"
#include "platform/common/console/shown_text.h"
#include "platform/common/events/failure_told.h"
#include "platform/linux/lines/tty/tty_discovery.h"

namespace {

// A scheme is the same whatever its case (TCP:// is tcp://).
bool startsWith(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

std::string refusals[4]; // why a COMn setting names nothing usable, when it does not

// The COMn setting picks the kind of line: an address on the network by its
// scheme, anything else a tty device. A value is used whole or not at all:
// one cut to fit would name something else.
void discover(ComPort& com, int index)
{
    char variable[16];
    snprintf(variable, sizeof variable, "COM%d", index + 1);
    com.number = index + 1;
    const char* setting = getenv(variable);
    std::string& refusal = refusals[index];
    std::string problem;
    char path[PATH_MAX];
    if (setting && strlen(setting) >= sizeof path) {
        refusal = comSettingShown(index, 0) + ": the value is " + std::to_string(strlen(setting)) +
                  " characters long, more than a path may be (" + std::to_string(sizeof path - 1) +
                  "); the port counts as missing";
    } else if (setting && startsWith(setting, "telnet://")) {
        // Plain telnet does not set the remote line; the two kinds that work
        // are named, rather than looking for a file of that name.
        refusal = comSettingShown(index, setting) + ": use rfc2217:// (telnet that sets the line) or tcp:// (raw bytes); the port counts as missing";
    } else if (setting && namesNetLine(setting)) {
        com.standsFor = setting;
        com.transport = makeNetLine(com);
        com.base = conventionalComBases[index];
    } else if (findTtyDevice(index, setting, path, sizeof path, problem)) {
        com.standsFor = path;
        com.transport = makeTtyLine(com);
        unsigned short base = ttyKernelBase(path);
        com.base = base ? base : conventionalComBases[index];
    } else if (!problem.empty()) {
        refusal = comSettingShown(index, setting) + ": " + problem + "; the port counts as missing";
    }
}

} // namespace

ComPort* comTable()
{
    return comTableFound(discover);
}

ComPort* comByPort(int port)
{
    return comOfPort(comTable(), port);
}

ComPort* comByAddress(unsigned short address, int* reg)
{
    return comAnswering(comTable(), address, reg);
}

void comTellRefusals()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    comTable();
    for (const std::string& refusal : refusals)
        if (!refusal.empty()) {
            fprintf(stderr, "%s\n", shownText(refusal.c_str()).c_str());
            failureTold();
        }
}

const std::string& comRefusal(int index)
{
    comTable();
    return refusals[index];
}
