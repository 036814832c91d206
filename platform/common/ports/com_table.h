#pragma once
#include <string>

#include "platform/common/ports/com_table_rules.h"

// COM1..COM4 as the programs find them, the same questions on every desktop
// target; how the table is found (what a COMn setting names) is the
// backend's `comTable`. Inline, so that platform/common itself never needs
// a backend's symbol.

ComPort* comTable(); // all four, found the first time; each backend's own

// The port for a BIOS port number (0..3), or 0.
inline ComPort* comByPort(int port)
{
    return comOfPort(comTable(), port);
}

// The port whose register block holds `address`, with the register's
// offset from the base; 0 when no port has that address.
inline ComPort* comByAddress(unsigned short address, int* reg)
{
    return comAnswering(comTable(), address, reg);
}

// Why port `index`'s (0..3) COMn setting names nothing usable, "" when it
// does or is unset.
inline const std::string& comRefusal(int index)
{
    comTable();
    return comRefusalFound(index);
}

// Says once, on standard error, for every port whose COMn setting names
// nothing usable, which setting, its value and why.
inline void comTellRefusals()
{
    comTable();
    comTellRefusalsFound();
}

// Calls `visit` for every port whose line is open.
template <typename F> void comForEachOpen(F visit)
{
    comVisitOpen(comTable(), visit);
}
