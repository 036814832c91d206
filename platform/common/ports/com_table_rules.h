#pragma once
#include <string>

#include "platform/common/ports/com_port.h"

// The rules of COM1..COM4's table that hold on every desktop target. What
// a COMn setting names is the backend's.

// The four ports, each found by `discover(com, index)` the first time the
// table is looked at.
ComPort* comTableFound(void (*discover)(ComPort& com, int index));

// The port for a BIOS port number (0..3) when it is there (it has a base),
// else 0.
ComPort* comOfPort(ComPort* table, int port);

// The port of `table` that answers at `address`, its register there in
// `reg`; 0 for none.
ComPort* comAnswering(ComPort* table, unsigned short address, int* reg);

// The command line gave port `index`'s setting by `option` ("-p"): a
// message names it as given, not as the variable it sets.
void comSettingGivenBy(int index, const char* option);

// The option that gave port `index`'s setting ("-p"), or 0 for its variable.
const char* comSettingOption(int index);

// Port `index`'s setting as the user gave it, for a message: "COM1=value",
// or "-p value"; without a value "COM1", or "-p".
std::string comSettingShown(int index, const char* value);

// Port `index`'s setting (`value`, or 0 to leave it out of the message)
// names nothing that can serve, for the reason `problem` ("no such file"):
// the port counts as missing, as a PC's table leaves out a port it did not
// find, and the refusal waits to be told.
void comRefuse(int index, const char* value, const std::string& problem);

// Why port `index`'s setting names nothing usable ("COM1=...: why; the port
// counts as missing"), "" when it does or is unset. Known once the table is
// found.
const std::string& comRefusalFound(int index);

// Says once, on standard error, every refusal of the table found.
void comTellRefusalsFound();

// Calls `visit` for every port of `table` whose line is open.
template <class Visit>
void comVisitOpen(ComPort* table, Visit visit)
{
    for (int i = 0; i < 4; i++)
        if (table[i].transport && table[i].transport->isOpen())
            visit(table[i]);
}
