#include "sim/common/tcp_connect.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <strings.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/common/monotonic_clock.h"

namespace sim {

namespace {

bool isLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

// One attempt on one address, waiting at most `waitMs` for the answer; -1
// with errno when it failed.
int tryConnect(const addrinfo* a, int waitMs)
{
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0)
        return -1;
    int r = connect(fd, a->ai_addr, a->ai_addrlen);
    if (r != 0 && errno == EINPROGRESS) {
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, waitMs) == 1) {
            int soError = 0;
            socklen_t len = sizeof soError;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            r = soError ? -1 : 0;
            errno = soError;
        } else {
            errno = ETIMEDOUT;
        }
    }
    if (r == 0) {
        // A serial line has no packets: each byte should go as soon as it is written.
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
}

} // namespace

TcpAddresses::~TcpAddresses()
{
    if (list_)
        freeaddrinfo(list_);
}

bool TcpAddresses::resolve(const std::string& host, int port, std::string& error)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    std::string service = std::to_string(port);
    // The peers serve this machine only, so no name is ever looked up: a
    // lookup would ask a server off the machine. "localhost" is the loopback
    // by definition (a null node without AI_PASSIVE gives exactly that).
    bool local = strcasecmp(host.c_str(), "localhost") == 0;
    if (!local)
        hints.ai_flags = AI_NUMERICHOST;
    int rc = getaddrinfo(local ? nullptr : host.c_str(), service.c_str(), &hints, &list_);
    if (rc == EAI_NONAME && !local) {
        list_ = nullptr;
        error = host + " is not a loopback address; give 127.0.0.1, ::1 or localhost (no name is looked up)";
        return false;
    }
    if (rc != 0) {
        list_ = nullptr;
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return false;
    }
    peer_ = host + ":" + service;
    return true;
}

bool TcpAddresses::allLoopback() const
{
    for (const addrinfo* a = list_; a; a = a->ai_next)
        if (!isLoopback(a->ai_addr))
            return false;
    return true;
}

int connectTcp(const TcpAddresses& addresses, int timeoutMs, bool (*stop)(), std::string& error)
{
    long long deadline = monotonicMs() + timeoutMs;
    std::string lastError = "no address";
    while (!stop()) {
        for (const addrinfo* a = addresses.list(); a; a = a->ai_next) {
            int fd = tryConnect(a, 1000);
            if (fd >= 0)
                return fd;
            lastError = std::strerror(errno);
        }
        if (monotonicMs() >= deadline)
            break;
        poll(nullptr, 0, 100); // the server may not be listening yet; a signal cuts this short
    }
    error = stop() ? "stopped while connecting to " + addresses.peer()
                   : "cannot connect to " + addresses.peer() + ": " + lastError;
    return -1;
}

} // namespace sim
