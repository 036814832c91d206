#include "platform/common/ports/com_table_rules.h"

#include <stdio.h>

#include "platform/common/console/shown_text.h"
#include "platform/common/events/failure_told.h"

namespace {
const char* givenBy[4] = {};
std::string refusals[4];
}

void comSettingGivenBy(int index, const char* option)
{
    givenBy[index] = option;
}

const char* comSettingOption(int index) { return givenBy[index]; }

std::string comSettingShown(int index, const char* value)
{
    if (givenBy[index])
        return std::string(givenBy[index]) + (value ? std::string(" ") + value : "");
    std::string name = "COM" + std::to_string(index + 1);
    return value ? name + "=" + value : name;
}

void comRefuse(int index, const char* value, const std::string& problem)
{
    refusals[index] = comSettingShown(index, value) + ": " + problem + "; the port counts as missing";
}

const std::string& comRefusalFound(int index)
{
    return refusals[index];
}

void comTellRefusalsFound()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    for (const std::string& refusal : refusals)
        if (!refusal.empty()) {
            fprintf(stderr, "%s\n", shownText(refusal.c_str()).c_str());
            failureTold();
        }
}

ComPort* comTableFound(void (*discover)(ComPort& com, int index))
{
    static ComPort table[4];
    static bool found = false;
    if (!found) {
        found = true;
        for (int i = 0; i < 4; i++)
            discover(table[i], i);
    }
    return table;
}

ComPort* comOfPort(ComPort* table, int port)
{
    if (port < 0 || port > 3)
        return 0;
    ComPort* com = &table[port];
    return com->base ? com : 0;
}

ComPort* comAnswering(ComPort* table, unsigned short address, int* reg)
{
    for (int i = 0; i < 4; i++) {
        if (table[i].base && address >= table[i].base && address < table[i].base + 8) {
            *reg = address - table[i].base;
            return &table[i];
        }
    }
    return 0;
}
