// INT 14h AH=00h on Linux: the step itself is platform/common's
// (`com_line_init`); here, what is said of a port nothing stands for.
#include <stdio.h>
#include <stdlib.h>

#include "platform/common/ports/com_line_init.h"
#include "platform/common/ports/com_table_rules.h"
#include "platform/common/events/failure_told.h"
#include "platform/common/ports/port_texts.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/ports/port_example.h"
#include "platform/linux/ports/serial_list.h"
#include "platform/linux/system/held_output.h"
#include "platform/pc.h"

void biosComInit(int port, unsigned char param)
{
    // What the program printed so far (its port report) is on the screen
    // before the line's set-up, which may take a while (a name lookup, a
    // connection).
    flushHeldOutput();
    // A PC sets up a missing port without complaint; here a word helps
    // whoever forgot to name the device, or named one that cannot serve.
    comTellRefusals();
    ComPort* com = comByPort(port);
    if (!com) {
        if (port < 0 || port > 3 || !comRefusal(port).empty())
            return;
        char variable[8];
        snprintf(variable, sizeof variable, "COM%d", port + 1);
        if (const char* option = comSettingOption(port)) {
            // An empty -p, most often a script's $(...) that found nothing:
            // named as given, not as the variable the user never set.
            fprintf(stderr, "%s \"\": an empty value names no serial %s; give %s the port (%s %s, ...; "
                            "--list shows this machine's)\n", option, comLineWord, option, option, portExample);
        } else if (getenv(variable) || port != 0) {
            fprintf(stderr, "%s; set COM%d to one\n", noLineStandsFor(port + 1, comLineWord).c_str(), port + 1);
        } else {
            // Unset and no UART: say what could serve.
            std::string candidates = serialCandidateNames();
            if (candidates.empty())
                fprintf(stderr, "%s, and this machine shows none that could (no UART, nothing in "
                                "/dev/serial/by-id, no ttyUSB or ttyACM); set COM1 or give -p PORT\n",
                    noLineStandsFor(1, comLineWord).c_str());
            else
                fprintf(stderr, "%s; set COM1 or give -p PORT; serial devices here: %s (--list says more)\n",
                    noLineStandsFor(1, comLineWord).c_str(), candidates.c_str());
        }
        failureTold();
        return;
    }
    comLineInit(*com, param);
}
