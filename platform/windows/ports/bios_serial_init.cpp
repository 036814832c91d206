// INT 14h AH=00h on Windows: the step itself is platform/common's
// (`com_line_init`); here, what is said of a port nothing stands for.
#include <stdio.h>

#include "platform/common/events/failure_told.h"
#include "platform/common/ports/com_line_init.h"
#include "platform/common/ports/port_texts.h"
#include "platform/pc.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/ports/com_table.h"

void biosComInit(int port, unsigned char param)
{
    handlePendingCtrl();
    // A PC sets up a missing port without complaint; here a word helps
    // whoever forgot to name one, or named one that is not there.
    comTellRefusals();
    ComPort* com = comByPort(port);
    if (!com) {
        if (port < 0 || port > 3 || !comRefusal(port).empty())
            return;
        fprintf(stderr, "%s; set COM%d to one\n", noLineStandsFor(port + 1, comLineWord).c_str(), port + 1);
        failureTold();
        return;
    }
    comLineInit(*com, param);
}
