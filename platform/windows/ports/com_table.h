#pragma once
#include "platform/common/ports/com_table_rules.h"
#include "platform/windows/lines/com_port.h"

// COM1..COM4 as the programs find them: a COMn setting, or Windows' own
// port of that name, made into a line of its kind when first looked at.

ComPort* comTable(); // all four

// A COMn setting as Windows keeps it: unset, set but empty (a value only a
// program's environment block can give), or a value, taken whole.
enum class ComSetting { unset, empty, value };
ComSetting readComSetting(const char* variable, std::string& value);

// The port for a BIOS port number (0..3), or 0.
ComPort* comByPort(int port);

// The port whose register block holds `address`, with the register's
// offset from the base; 0 when no port has that address.
ComPort* comByAddress(unsigned short address, int* reg);

// Why port `index`'s (0..3) COMn setting names nothing usable, "" when it
// does or is unset.
const std::string& comRefusal(int index);

// Says once, on standard error, for every port whose COMn setting names
// nothing usable, which setting, its value and why.
void comTellRefusals();

// Calls `visit` for every port whose line is open.
template <typename F> void comForEachOpen(F visit)
{
    comVisitOpen(comTable(), visit);
}
