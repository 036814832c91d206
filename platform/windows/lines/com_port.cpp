#include "platform/windows/lines/com_port.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/ports/port_texts.h"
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
    sayOfPort(com, err ? std::string(what) + ": " + systemMessage(err) : std::string(what));
    exit(lossStatus ? lossStatus(com) : 1);
}
