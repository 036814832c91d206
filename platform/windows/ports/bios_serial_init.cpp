// INT 14h AH=00h on Windows: the line parameter byte becomes the line's
// speed and framing, whatever kind of line the port has.
#include <stdio.h>

#include "platform/common/line_kept.h"
#include "platform/pc.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/ports/com_table.h"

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
    if (!com->transport->setUp(line, kept))
        warnLineKept(com->number, com->name.c_str(), line, kept);
}
