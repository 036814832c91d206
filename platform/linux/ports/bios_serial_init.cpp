// INT 14h AH=00h on Linux: the line parameter byte becomes the line's
// speed and framing, whatever kind of line the port has.
#include <stdio.h>
#include <stdlib.h>

#include "platform/common/line_kept.h"
#include "platform/common/line_params.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/ports/serial_list.h"
#include "platform/pc.h"

void biosComInit(int port, unsigned char param)
{
    // A PC sets up a missing port without complaint; here a word helps
    // whoever forgot to name the device, or named one that cannot serve.
    comTellRefusals();
    ComDevice* com = comByPort(port);
    if (!com) {
        if (port < 0 || port > 3 || !comTable()[port].refusal.empty())
            return;
        char variable[8];
        snprintf(variable, sizeof variable, "COM%d", port + 1);
        if (getenv(variable) || port != 0) {
            fprintf(stderr, "COM%d: no serial device stands for this port; set COM%d to one\n", port + 1,
                port + 1);
        } else {
            // Unset and no UART: say what could serve.
            std::string candidates = serialCandidateNames();
            if (candidates.empty())
                fprintf(stderr, "COM1: no serial device stands for this port, and this machine shows none that "
                                "could (no UART, nothing in /dev/serial/by-id, no ttyUSB or ttyACM); set COM1 "
                                "or give -p PORT\n");
            else
                fprintf(stderr,
                    "COM1: no serial device stands for this port; set COM1 or give -p PORT; serial devices "
                    "here: %s (--list says more)\n",
                    candidates.c_str());
        }
        return;
    }
    comOpen(*com);
    LineParams line = decodeLineParams(param);
    com->line = line;

    LineParams kept = line;
    if (!com->transport->setUp(line, kept))
        warnLineKept(com->number, com->path, line, kept);
}
