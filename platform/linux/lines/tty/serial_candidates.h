#pragma once
#include <string>
#include <vector>

// The serial devices this machine has, found without opening any: real
// UARTs (ttyS with a UART behind it, an ARM board's PL011 ttyAMA), the
// links a Raspberry Pi has for its UARTs (/dev/serial0, /dev/serial1) and
// those in /dev/serial/by-id, and the USB adapters' ttyUSB* and ttyACM*.
struct SerialCandidate {
    std::string path;
    std::string note; // "UART at 0x3F8", "UART at memory 0x3F201000", "-> /dev/ttyUSB0", "the system console", ...
    bool usable;      // could stand for a port: not the system console
};

std::vector<SerialCandidate> serialCandidates();
