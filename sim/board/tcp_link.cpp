#include "sim/board/tcp_link.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/common/monotonic_clock.h"
#include "sim/common/tcp_connect.h"

std::unique_ptr<TcpLink> TcpLink::connect(const std::string& host, int port, int timeoutMs, bool (*stop)(),
    std::string& error)
{
    sim::TcpAddresses addresses;
    if (!addresses.resolve(host, port, error))
        return nullptr;
    if (!addresses.allLoopback()) {
        error = host + " is not a loopback address; the board connects to this machine only";
        return nullptr;
    }
    int socket = sim::connectTcp(addresses, timeoutMs, stop, error);
    if (socket < 0)
        return nullptr;
    std::unique_ptr<TcpLink> link(new TcpLink);
    link->socket_ = socket;
    link->peer_ = addresses.peer();
    return link;
}

LinkRead TcpLink::read(unsigned char* buf, size_t size) { return linkReadOf(::read(socket_, buf, size)); }

TcpLink::~TcpLink()
{
    if (socket_ >= 0)
        close(socket_);
}

void TcpLink::drain()
{
    // Closing with unread input would reset the connection and could lose
    // what was sent last: say we are done, then read until the peer closes.
    shutdown(socket_, SHUT_WR);
    long long deadline = sim::monotonicMs() + 1000;
    char buf[256];
    for (;;) {
        long long left = deadline - sim::monotonicMs();
        if (left <= 0)
            return;
        pollfd p {socket_, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            return;
        ssize_t n = ::read(socket_, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}
