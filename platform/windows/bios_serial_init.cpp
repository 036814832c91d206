// INT 14h AH=00h on Windows: the line parameter byte becomes the line's
// speed and framing, whatever kind of line the port has.
#include <stdio.h>

#include "platform/common/shown_text.h"
#include "platform/pc.h"
#include "platform/windows/com_ports.h"
#include "platform/windows/ctrl_events.h"

namespace {

void describe(const LineParams& line, char* out, size_t size)
{
    snprintf(out, size, "%u baud %d%c%d", line.baud, line.dataBits, line.parity, line.stopBits);
}

} // namespace

void biosComInit(int port, unsigned char param)
{
    handlePendingCtrl();
    ComPort* com = comByPort(port);
    if (!com) {
        // A PC sets up a missing port without complaint; here a word helps
        // whoever forgot to name one.
        fprintf(stderr, "COM%d: no serial port stands for this port; set COM%d to one\n", port + 1, port + 1);
        return;
    }
    comOpen(*com);
    LineParams line = decodeLineParams(param);
    com->line = line;
    LineParams kept = line;
    if (!com->transport->setUp(line, kept)) {
        char wanted[32], got[32];
        describe(line, wanted, sizeof wanted);
        describe(kept, got, sizeof got);
        fprintf(stderr, "COM%d (%s): warning: the device keeps %s instead of %s\n", com->number,
            shownText(com->name.c_str()).c_str(), got, wanted);
    }
}
