#pragma once
#include <limits.h>
#include <string>

#include "platform/common/line_params.h"
#include "platform/linux/lines/line_transport.h"

// One of COM1..COM4: what stands for it and the model of its line.
struct ComDevice {
    int number = 0;         // 1..4
    char path[PATH_MAX] = ""; // the device or address; "" when nothing stands for the port
    std::string refusal;      // why the COMn setting names nothing usable, when it does not
    unsigned short base = 0; // I/O base the port table shows, 0 = absent
    LineTransport* transport = 0; // 0 when nothing stands for the port
    LineParams line = decodeLineParams(0xE3);
    long long lineBusyUntilNs = 0; // modelled end of the last byte on the line
};

// What messages call the thing that stands for a port here.
const char* const comLineWord = "device";

// Opens the line (once). Ends the program with a message when that fails.
void comOpen(ComDevice& com);

// The device failed: one line naming port, device and reason, status 1.
[[noreturn]] void comFailed(const ComDevice& com, const char* what, int err);

// What a poll of the line's descriptor said: a closed descriptor, or a
// hang-up or error with no byte left to read first, ends the program.
void comCheckPoll(const ComDevice& com, short revents);

// Whether the line's descriptor has something to read now, never waiting;
// what else the poll finds is handled as comCheckPoll does.
bool comReadable(const ComDevice& com);
