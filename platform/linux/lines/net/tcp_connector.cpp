// A connection over TCP, to the host:port after the scheme.
#include <ctype.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/common/lines/net/net_address.h"
#include "platform/common/lines/net/net_texts.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/net/connector.h"
#include "platform/linux/system/clock.h"

namespace {

const long long connectTimeoutNs = 10 * 1000000000LL;

// TCP_RTO_MAX_MS (Linux 6.15), newer than the system headers may be.
const int tcpRtoMaxMs = 44;

class TcpConnector : public Connector {
public:
    explicit TcpConnector(const ComPort& com) : Connector(com) {}

private:
    int dial() override;
};

} // namespace

int TcpConnector::dial()
{
    std::string host, port;
    bool bracketed = false;
    if (!splitAddress(com_.standsFor.c_str(), host, port, bracketed))
        comFailed(com_, "cannot connect: the address must have the form host:port", 0);
    if (!usablePort(port))
        comFailed(com_, "cannot connect: the port must be a number from 1 to 65535 or a service name", 0);
    // Nothing that cannot be a host name reaches the resolver, which might
    // ask a server off this machine about it.
    if (!netText::usableHost(host, bracketed))
        comFailed(com_, netText::notAHost(host).c_str(), 0);
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = 0;
    int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (status != 0) {
        // An unknown service name is the port's fault, not the host's.
        std::string what = status == EAI_SERVICE
                               ? "cannot connect: " + port + ": no such service on this system"
                               : "cannot connect: " + host + ": " + gai_strerror(status);
        comFailed(com_, what.c_str(), 0);
    }
    int err = ECONNREFUSED;
    int connected = -1;
    for (addrinfo* a = found; a && connected < 0; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            err = 0;
        } else if (errno == EINPROGRESS) {
            short revents = 0;
            if (awaitEvents(fd, POLLOUT, nowNs() + connectTimeoutNs, revents)) {
                socklen_t size = sizeof err;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
                    err = errno;
            } else {
                err = ETIMEDOUT;
            }
        } else {
            err = errno;
        }
        if (err == 0 || err == EISCONN) {
            connected = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (connected < 0)
        comFailed(com_, "cannot connect", err);
    // Bytes go out one at a time, paced by the line: none may wait for an
    // acknowledgement of the one before.
    int on = 1;
    setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The kernel gives up where we do: its last retransmission falls within
    // the stall bound, and the connection then fails with ETIMEDOUT.
    unsigned int userTimeoutMs = netText::stallBoundMs;
    setsockopt(connected, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
    // Its retransmissions back off by doubling (0.2, 0.6, 1.4, 3.0, 6.2 s
    // after a loss), so a network healed after 4 s would be seen only past
    // the bound; a second apart at most, the last one falls at 4.4 s. A
    // kernel without the option keeps its backoff.
    int retransmitCapMs = 1000;
    setsockopt(connected, IPPROTO_TCP, tcpRtoMaxMs, &retransmitCapMs, sizeof retransmitCapMs);
    return connected;
}

Connector* makeTcpConnector(const ComPort& com)
{
    return new TcpConnector(com);
}
