#pragma once
#include "platform/common/lines/line_params.h"

// A line that cannot take the settings a program asked for keeps its own:
// says so once, on standard error, for COM`number` (`name`, the setting
// that names its device, shown safely).
void warnLineKept(int number, const char* name, const LineParams& wanted, const LineParams& kept);
