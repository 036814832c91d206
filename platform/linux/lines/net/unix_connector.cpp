// A connection to a Unix-domain stream socket, the path after the scheme
// (unix:///run/line.sock): an emulated PC's serial port, a local bridge.
#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <linux/sockios.h>

#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/net/connector.h"

namespace {

class UnixConnector : public Connector {
public:
    explicit UnixConnector(const ComPort& com) : Connector(com) {}

private:
    int dial() override
    {
        const char* path = strstr(com_.standsFor.c_str(), "://") + 3;
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (!*path || strlen(path) >= sizeof address.sun_path)
            comFailed(com_, "cannot connect: the address must be a socket's path, at most 107 bytes long", 0);
        snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            comFailed(com_, "cannot connect", errno);
        // A local connect does not wait: the server's backlog takes it or not.
        if (::connect(fd, (const sockaddr*)&address, sizeof address) != 0) {
            int err = errno;
            close(fd);
            comFailed(com_, "cannot connect", err == EAGAIN ? ECONNREFUSED : err);
        }
        return fd;
    }

    // The system counts what the server has not read yet in the memory it
    // takes, not in bytes: only that nothing is left tells of progress.
    unsigned long long unacknowledgedCount(int fd, unsigned long long before) const override
    {
        int held = 0;
        if (ioctl(fd, SIOCOUTQ, &held) != 0)
            held = 0;
        return held == 0 ? 0 : before;
    }
};

} // namespace

Connector* makeUnixConnector(const ComPort& com)
{
    return new UnixConnector(com);
}
