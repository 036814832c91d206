#include "platform/windows/ports/com_table.h"

#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/lines/net/net_texts.h"
#include "platform/common/ports/com_table_rules.h"
#include "platform/common/ports/port_addresses.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/lines/serial/serial_comm_list.h"
#include "platform/windows/lines/serial/serial_setting.h"

namespace {

// "COM12" only opens as "\\.\COM12"; the short form is taken for any number.
std::string deviceName(const std::string& setting)
{
    if (setting.size() > 3 && _strnicmp(setting.c_str(), "COM", 3) == 0 &&
        strspn(setting.c_str() + 3, "0123456789") == setting.size() - 3)
        return "\\\\.\\" + setting;
    return setting;
}

void discover(ComPort& com, int index)
{
    char variable[8];
    snprintf(variable, sizeof variable, "COM%d", index + 1);
    com.number = index + 1;
    std::string setting;
    switch (readComSetting(variable, setting)) {
    case ComSetting::empty:
        return;
    case ComSetting::unset:
        // Windows' own port of that name, when it has one.
        if (!windowsListsPort(variable))
            return;
        com.standsFor = deviceName(variable);
        com.transport = makeSerialLine(com);
        break;
    case ComSetting::value: {
        if (!netText::untakenScheme(setting.c_str()).empty()) {
            comRefuse(index, setting.c_str(), netText::untakenScheme(setting.c_str()));
            return;
        }
        if (namesNetLine(setting)) {
            com.standsFor = setting;
            com.transport = makeNetLine(com);
            break;
        }
        // A port that is not there counts as missing, as a PC's table
        // leaves out a port the BIOS did not find.
        std::string problem = serialSettingProblem(setting);
        if (!problem.empty()) {
            comRefuse(index, setting.c_str(), problem);
            return;
        }
        com.standsFor = deviceName(setting);
        com.transport = makeSerialLine(com);
        break;
    }
    }
    com.base = conventionalComBases[index];
}

// The waits watch each open line for input where none is known to wait;
// its pending read also tells of its failure.
class PortSource : public WaitSource {
public:
    ComPort* com = 0;
    HANDLE waitHandle() override
    {
        LineTransport* t = transportOf(*com);
        if (!t || !t->isOpen())
            return 0;
        // Also while its output waits: the event tells when it may go on.
        return !t->dataWaiting() || t->attentionDueNs() >= 0 ? t->inputEvent() : 0;
    }
    void signalled() override { transportOf(*com)->inputSignalled(); }
    long long deadlineNs() override
    {
        LineTransport* t = transportOf(*com);
        return t && t->isOpen() ? t->attentionDueNs() : -1;
    }
    bool outputWaits() override
    {
        LineTransport* t = transportOf(*com);
        return t && t->isOpen() && t->confirmsOutput() && !t->outputDrained();
    }
};

} // namespace

ComSetting readComSetting(const char* variable, std::string& value)
{
    SetLastError(0);
    DWORD needed = GetEnvironmentVariableA(variable, 0, 0);
    if (needed == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? ComSetting::unset : ComSetting::empty;
    value.resize(needed);
    DWORD n = GetEnvironmentVariableA(variable, &value[0], needed);
    value.resize(n);
    return n ? ComSetting::value : ComSetting::empty;
}

ComPort* comTable()
{
    return comTableFound([](ComPort& com, int index) {
        static PortSource sources[4];
        discover(com, index);
        if (com.transport) {
            sources[index].com = &com;
            addWaitSource(&sources[index], false);
        }
    });
}
