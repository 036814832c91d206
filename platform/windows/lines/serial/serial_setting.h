#pragma once
#include <string>

// Why a COMn value cannot name a serial port, told without opening it (an
// open alone can reset a board): "no such port (Windows lists COM1, COM3)",
// "a folder, not a serial port"; "" when Windows has such a device, or only
// an open can tell.
std::string serialSettingProblem(const std::string& setting);
