#include "platform/linux/ports/com_table.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/lines/net/net_texts.h"
#include "platform/common/ports/com_table_rules.h"
#include "platform/common/ports/port_addresses.h"
#include "platform/linux/lines/tty/tty_discovery.h"

namespace {

// The COMn setting picks the kind of line: an address on the network by its
// scheme, anything else a tty device. A value is used whole or not at all:
// one cut to fit would name something else.
void discover(ComPort& com, int index)
{
    char variable[16];
    snprintf(variable, sizeof variable, "COM%d", index + 1);
    com.number = index + 1;
    const char* setting = getenv(variable);
    std::string problem;
    char path[PATH_MAX];
    std::string kernelName;
    if (setting && strlen(setting) >= sizeof path) {
        comRefuse(index, 0, "the value is " + std::to_string(strlen(setting)) +
                                " characters long, more than a path may be (" + std::to_string(sizeof path - 1) + ")");
    } else if (setting && !netText::untakenScheme(setting).empty()) {
        // Named as a kind of line, rather than looked for as a file.
        comRefuse(index, setting, netText::untakenScheme(setting));
    } else if (setting && namesNetLine(setting)) {
        com.standsFor = setting;
        com.transport = makeNetLine(com);
        com.base = conventionalComBases[index];
    } else if (findTtyDevice(index, setting, path, sizeof path, problem, kernelName)) {
        com.standsFor = path;
        com.transport = makeTtyLine(com);
        unsigned short base = ttyKernelBaseOf(kernelName);
        com.base = base ? base : conventionalComBases[index];
    } else if (!problem.empty()) {
        comRefuse(index, setting, problem);
    }
}

} // namespace

ComPort* comTable()
{
    return comTableFound(discover);
}
