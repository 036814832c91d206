#include "sim/board/tcp_link.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

long long nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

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

} // namespace

std::unique_ptr<TcpLink> TcpLink::connect(const std::string& host, int port, int timeoutMs,
    const volatile std::sig_atomic_t& stop, std::string& error)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return nullptr;
    }
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (!isLoopback(a->ai_addr)) {
            freeaddrinfo(found);
            error = host + " is not a loopback address; the board connects to this machine only";
            return nullptr;
        }
    }

    std::unique_ptr<TcpLink> link(new TcpLink);
    link->peer_ = host + ":" + service;
    long long deadline = nowMs() + timeoutMs;
    std::string lastError = "no address";
    while (!stop) {
        for (addrinfo* a = found; a && link->socket_ < 0; a = a->ai_next) {
            int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (s < 0)
                continue;
            if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
                link->socket_ = s;
                break;
            }
            lastError = std::strerror(errno);
            close(s);
        }
        if (link->socket_ >= 0 || nowMs() >= deadline)
            break;
        poll(nullptr, 0, 100); // the server may not be listening yet
    }
    freeaddrinfo(found);
    if (link->socket_ < 0) {
        error = stop ? "stopped while connecting to " + link->peer_
                     : "cannot connect to " + link->peer_ + ": " + lastError;
        return nullptr;
    }
    // A serial line has no packets: each byte should go as soon as it is written.
    int one = 1;
    setsockopt(link->socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(link->socket_, F_SETFL, fcntl(link->socket_, F_GETFL) | O_NONBLOCK);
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
    long long deadline = nowMs() + 1000;
    char buf[256];
    for (;;) {
        long long left = deadline - nowMs();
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
