#pragma once
#include <stdio.h>

#include <string>

// --list: the serial devices this machine has, and what COM1..COM4 stand
// for now. Opens none of them.
void printSerialList(FILE* out);

// For a message about a port nothing stands for: the devices that could,
// "/dev/ttyUSB0, /dev/ttyACM0"; "" when there are none.
std::string serialCandidateNames();
