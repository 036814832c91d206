#pragma once
#include <string>
#include <vector>

// The serial devices this machine has, found without opening any: real
// UARTs (ttyS with a UART behind it), the links in /dev/serial/by-id, and
// the USB adapters' ttyUSB* and ttyACM*.
struct SerialCandidate {
    std::string path;
    std::string note; // "UART at 0x3F8", "-> /dev/ttyUSB0", "the system console", ...
    bool usable;      // could stand for a port: not the system console
};

std::vector<SerialCandidate> serialCandidates();
