#pragma once
#include "platform/common/ports/com_port.h"
#include "platform/windows/lines/line_transport.h"

// What Windows adds to a port's record (platform/common's `ComPort`): the
// line as its waits watch it, and how a failure is told.

// What messages call the thing that stands for a port here.
const char* const comLineWord = "port";

// The port's line as Windows made it (every transport here is a
// `LineTransport`); 0 when nothing stands for the port.
inline LineTransport* transportOf(const ComPort& com)
{
    return static_cast<LineTransport*>(com.transport);
}

// The line failed: one line naming port, device and reason (with Windows'
// words for `err` when it is not 0), status 1.
[[noreturn]] void comFailed(const ComPort& com, const char* what, unsigned long err);

// The status a lost line ends the program with: 1, unless `status` (the
// loader's, once its file has gone out) says otherwise for that port.
void comLossStatusBy(int (*status)(const ComPort& com));
