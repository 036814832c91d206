#pragma once
#include "platform/common/ports/com_table.h"
#include "platform/windows/lines/com_port.h"

// COM1..COM4 on Windows: a COMn setting, or Windows' own port of that name,
// made into a line of its kind when first looked at (`comTable`); the
// questions asked of the table are platform/common's.

// A COMn setting as Windows keeps it: unset, set but empty (a value only a
// program's environment block can give), or a value, taken whole.
enum class ComSetting { unset, empty, value };
ComSetting readComSetting(const char* variable, std::string& value);
