#include "platform/linux/lines/com_device.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/shown_text.h"

void comFailed(const ComDevice& com, const char* what, int err)
{
    if (err)
        fprintf(stderr, "COM%d (%s): %s: %s\n", com.number, shownText(com.path).c_str(), shownText(what).c_str(),
            strerror(err));
    else
        fprintf(stderr, "COM%d (%s): %s\n", com.number, shownText(com.path).c_str(), shownText(what).c_str());
    exit(1);
}

void comCheckPoll(const ComDevice& com, short revents)
{
    if (revents & POLLNVAL)
        comFailed(com, "line lost: device closed", 0);
    // A byte that came before the hang-up is still read first.
    if ((revents & (POLLERR | POLLHUP)) && !(revents & POLLIN)) {
        com.transport->hungUp();
        comFailed(com, "line lost: hung up", 0);
    }
    if (revents & com.transport->hangUpEvents())
        com.transport->farSideClosed();
}

bool comReadable(const ComDevice& com)
{
    pollfd p = {com.transport->pollFd(), POLLIN, 0};
    if (poll(&p, 1, 0) < 0)
        return false;
    comCheckPoll(com, p.revents);
    return p.revents & POLLIN;
}

void comOpen(ComDevice& com)
{
    com.transport->open();
}
