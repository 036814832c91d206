#pragma once
#include <string>

#include "platform/common/ports/com_port.h"

// What messages say of a port nothing stands for. `word` is the system's
// word for what stands for a port ("device" on Linux, "port" on Windows).

// "COM1: no serial device stands for this port"
std::string noLineStandsFor(int number, const char* word);

// Says on standard error of `com`'s line: "COM1 (/dev/ttyUSB0): what", what
// stands for the port shown escaped (it is the user's setting).
void sayOfPort(const ComPort& com, const std::string& what);
