#pragma once
#include <string>

// What messages say of a port nothing stands for. `word` is the system's
// word for what stands for a port ("device" on Linux, "port" on Windows).

// "COM1: no serial device stands for this port"
std::string noLineStandsFor(int number, const char* word);
