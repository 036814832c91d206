#include "platform/windows/lines/com_port.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/console/shown_text.h"
#include "platform/windows/system/system_message.h"

namespace {
int (*lossStatus)(const ComPort&) = 0;
}

void comLossStatusBy(int (*status)(const ComPort& com))
{
    lossStatus = status;
}

void comFailed(const ComPort& com, const char* what, unsigned long err)
{
    fflush(stdout);
    // The name is the setting's value: shown so that none of it can act on
    // the console.
    std::string name = shownText(com.standsFor.c_str());
    if (err)
        fprintf(stderr, "COM%d (%s): %s: %s\n", com.number, name.c_str(), what, systemMessage(err).c_str());
    else
        fprintf(stderr, "COM%d (%s): %s\n", com.number, name.c_str(), what);
    exit(lossStatus ? lossStatus(com) : 1);
}
