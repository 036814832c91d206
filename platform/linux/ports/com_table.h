#pragma once
#include "platform/common/ports/com_table_rules.h"
#include "platform/linux/lines/com_port.h"

// COM1..COM4 as the programs find them: what each COMn setting names, made
// into a line of its kind when the port is first looked at.

// The device for a BIOS port number (0..3), or 0.
ComPort* comByPort(int port);

// The device whose register block holds `address`, with the register's
// offset from the base; 0 when no port has that address.
ComPort* comByAddress(unsigned short address, int* reg);

// Why port `index`'s (0..3) COMn setting names nothing usable, "" when it
// does or is unset.
const std::string& comRefusal(int index);

// Says once, on standard error, for every port whose COMn setting names
// nothing usable, which setting, its value and why.
void comTellRefusals();

ComPort* comTable(); // all four

// Calls `visit` for every port whose line is open.
template <typename F> void comForEachOpen(F visit)
{
    comVisitOpen(comTable(), visit);
}
