#pragma once
#include <string>

#include "platform/common/line_params.h"
#include "platform/windows/line_transport.h"

// One of COM1..COM4: what stands for it and the model of its line.
struct ComPort {
    int number = 0;        // 1..4
    std::string name;      // the device ("\\.\COM3") or address; "" when nothing stands for the port
    unsigned short base = 0; // I/O base the port table shows, 0 = absent
    LineTransport* transport = 0;
    LineParams line = decodeLineParams(0xE3);
    long long lineBusyUntilNs = 0; // modelled end of the last byte on the line
};

ComPort* comTable(); // all four

// The port for a BIOS port number (0..3), or 0.
ComPort* comByPort(int port);

// The port whose register block holds `address`, with the register's
// offset from the base; 0 when no port has that address.
ComPort* comByAddress(unsigned short address, int* reg);

// Opens the line (once). Ends the program with a message when that fails.
void comOpen(ComPort& com);

// The line failed: one line naming port, device and reason (with Windows'
// words for `err` when it is not 0), status 1.
[[noreturn]] void comFailed(const ComPort& com, const char* what, unsigned long err);

// Calls `visit` for every port whose line is open.
template <typename F> void comForEachOpen(F visit)
{
    ComPort* table = comTable();
    for (int i = 0; i < 4; i++)
        if (table[i].transport && table[i].transport->isOpen())
            visit(table[i]);
}
