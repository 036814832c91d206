#pragma once
#include "platform/common/ports/com_port.h"
#include "platform/linux/lines/line_transport.h"

// What Linux adds to a port's record (platform/common's `ComPort`): the
// line as its waits poll it, and how a failure is told.

// What messages call the thing that stands for a port here.
const char* const comLineWord = "device";

// The port's line as Linux made it (every transport here is a
// `LineTransport`); 0 when nothing stands for the port.
inline LineTransport* transportOf(const ComPort& com)
{
    return static_cast<LineTransport*>(com.transport);
}

// The device failed: one line naming port, device and reason, status 1.
[[noreturn]] void comFailed(const ComPort& com, const char* what, int err);

// The status a lost line ends the program with: 1, unless `status` (the
// loader's, once its file has gone out) says otherwise for that port.
void comLossStatusBy(int (*status)(const ComPort& com));

// What a poll of the line's descriptor said: a closed descriptor, or a
// hang-up or error with no byte left to read first, ends the program.
void comCheckPoll(const ComPort& com, short revents);

// Whether the line's descriptor has something to read now, never waiting;
// what else the poll finds is handled as comCheckPoll does.
bool comReadable(const ComPort& com);
