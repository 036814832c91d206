#pragma once
#include <string>

#include "sim/lcd/controller.h"
#include "sim/lcd/serial_front.h"

namespace lcd {

// The display's state as "key: value" lines, for tests and for a look from
// outside: the rows as they show (line0: |...|), the cursor, the counter and
// modes, the raw DDRAM lines and CGRAM, and how many bytes came in.
std::string stateText(const Controller& controller, const SerialFront& front, long long bytes);

} // namespace lcd
