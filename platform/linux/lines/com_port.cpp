#include "platform/linux/lines/com_port.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/console/shown_text.h"
#include "platform/common/ports/port_texts.h"

namespace {
int (*lossStatus)(const ComPort&) = 0;
}

void comLossStatusBy(int (*status)(const ComPort& com))
{
    lossStatus = status;
}

void comFailed(const ComPort& com, const char* what, int err)
{
    sayOfPort(com, err ? shownText(what) + ": " + strerror(err) : shownText(what));
    exit(lossStatus ? lossStatus(com) : 1);
}

void comCheckPoll(const ComPort& com, short revents)
{
    LineTransport& line = *transportOf(com);
    if (revents & POLLNVAL)
        comFailed(com, "line lost: device closed", 0);
    // A byte that came before the hang-up is still read first.
    if ((revents & (POLLERR | POLLHUP)) && !(revents & POLLIN)) {
        line.hungUp();
        comFailed(com, "line lost: hung up", 0);
    }
    if (revents & line.hangUpEvents())
        line.farSideClosed();
}

bool comReadable(const ComPort& com)
{
    pollfd p = {transportOf(com)->pollFd(), POLLIN, 0};
    if (poll(&p, 1, 0) < 0)
        return false;
    comCheckPoll(com, p.revents);
    return p.revents & POLLIN;
}
