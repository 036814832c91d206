#pragma once
#include <string>

#include "platform/common/line_params.h"
#include "platform/windows/lines/line_transport.h"

// One of COM1..COM4: what stands for it and the model of its line.
struct ComPort {
    int number = 0;        // 1..4
    std::string name;      // the device ("\\.\COM3") or address; "" when nothing stands for the port
    unsigned short base = 0; // I/O base the port table shows, 0 = absent
    LineTransport* transport = 0;
    LineParams line = decodeLineParams(0xE3);
    long long lineBusyUntilNs = 0; // modelled end of the last byte on the line
};

// What messages call the thing that stands for a port here.
const char* const comLineWord = "port";

// Opens the line (once). Ends the program with a message when that fails.
void comOpen(ComPort& com);

// The line failed: one line naming port, device and reason (with Windows'
// words for `err` when it is not 0), status 1.
[[noreturn]] void comFailed(const ComPort& com, const char* what, unsigned long err);
