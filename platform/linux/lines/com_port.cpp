#include "platform/linux/lines/com_port.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/console/shown_text.h"

namespace {
int (*lossStatus)(const ComPort&) = 0;
}

void comLossStatusBy(int (*status)(const ComPort& com))
{
    lossStatus = status;
}

void comFailed(const ComPort& com, const char* what, int err)
{
    std::string shown = shownText(com.standsFor.c_str());
    if (err)
        fprintf(stderr, "COM%d (%s): %s: %s\n", com.number, shown.c_str(), shownText(what).c_str(), strerror(err));
    else
        fprintf(stderr, "COM%d (%s): %s\n", com.number, shown.c_str(), shownText(what).c_str());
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
