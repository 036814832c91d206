/*
 * Opens a TCP connection to a server that may not be up yet. The host is resolved once, then every
 * address is tried in rounds until one answers, the time is up or `stop` says so. Both limits are
 * looked at between rounds, so even a timeout of 0 gets one full round.
 */
#include "sim/lcd/tcp_line.h"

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

namespace lcdsim {

namespace {

long long nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// One attempt on every address of the host; -1 and errno when none answered.
int tryConnect(const addrinfo* list, int waitMs)
{
    for (const addrinfo* a = list; a; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int r = connect(fd, a->ai_addr, a->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p = {fd, POLLOUT, 0};
            if (poll(&p, 1, waitMs) == 1) {
                int soError = 0;
                socklen_t len = sizeof soError;
                // The socket turns writable when the connect fails too; only SO_ERROR tells the
                // two apart.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                r = soError ? -1 : 0;
                errno = soError;
            } else {
                errno = ETIMEDOUT;
            }
        }
        if (r == 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        // close may change errno, which the caller needs for its message.
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return -1;
}

} // namespace

int connectTcp(const std::string& host, int port, int timeoutMs, bool (*stop)(), std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int gai = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (gai != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(gai);
        return -1;
    }
    long long end = nowMs() + timeoutMs;
    int fd = -1;
    int lastError = 0;
    for (;;) {
        // Up to one second for each address, so a round can run past `end`.
        fd = tryConnect(list, 1000);
        if (fd >= 0 || stop())
            break;
        lastError = errno;
        if (nowMs() >= end)
            break;
        poll(nullptr, 0, 100); // a signal cuts this short
    }
    freeaddrinfo(list);
    // `stop` is asked again to tell an interruption from a failure to connect.
    if (fd < 0)
        error = "cannot connect to " + host + ":" + std::to_string(port) + ": "
            + (stop() ? "interrupted" : std::strerror(lastError));
    return fd;
}

} // namespace lcdsim
