#include "tests/harness/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>

namespace harness {

int listenOnAnyLoopbackPort(int& port, int receiveBufferBytes)
{
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before listen(), so that accepted connections inherit it.
    if (receiveBufferBytes > 0)
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, (sockaddr*)&addr, sizeof addr) != 0 || listen(listener, 1) != 0
        || getsockname(listener, (sockaddr*)&addr, &len) != 0)
        throw std::runtime_error("cannot listen");
    port = ntohs(addr.sin_port);
    return listener;
}

int acceptWithin(int listener, int timeoutMs)
{
    pollfd p = {listener, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1)
        return -1;
    return accept4(listener, 0, 0, SOCK_CLOEXEC);
}

} // namespace harness
