#pragma once
#include <string>

#include "platform/common/lines/line_params.h"
#include "platform/common/lines/port_line.h"

// One of COM1..COM4 on a desktop target: what stands for it and the model
// of its line. Each backend finds what stands for a port and makes its
// line; the rest is the same everywhere.
struct ComPort {
    int number = 0; // 1..4
    // What stands for the port as messages name it: a device
    // ("/dev/ttyUSB0", "\\.\COM3") or a network address ("tcp://..."); ""
    // when nothing does.
    std::string standsFor;
    unsigned short base = 0;  // I/O base the port table shows, 0 = absent
    PortLine* transport = 0;  // the backend's `LineTransport`; 0 when nothing stands for the port
    LineParams line = decodeLineParams(0xE3);
    long long lineBusyUntilNs = 0; // modelled end of the last byte on the line
    // What the program moved through the data register, for those who
    // follow the run (the loader's progress and the board's verdict).
    unsigned long bytesWritten = 0;
    int lastByteRead = -1;
    // No byte is ready any more to the program: its run is over.
    bool inputHeld = false;
};

// Opens the line (once). Ends the program with a message when that fails.
inline void comOpen(ComPort& com)
{
    com.transport->open();
}
