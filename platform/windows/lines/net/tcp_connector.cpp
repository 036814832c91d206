// A connection over TCP, to the host:port after the scheme.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "platform/common/lines/net/net_address.h"
#include "platform/common/lines/net/net_texts.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/lines/net/connector.h"

namespace {

class TcpConnector : public Connector {
public:
    explicit TcpConnector(ComPort& com) : Connector(com) {}

private:
    SOCKET dial() override
    {
        std::string host, port;
        bool bracketed = false;
        if (!splitAddress(com_.standsFor.c_str(), host, port, bracketed))
            comFailed(com_, "cannot connect: the address must have the form host:port", 0);
        // Only a host name or an address goes to the resolver, which might
        // ask a server off the machine for anything else.
        if (!netText::usableHost(host, bracketed))
            comFailed(com_, netText::notAHost(host).c_str(), 0);
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = 0;
        int r = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
        if (r != 0)
            comFailed(com_, "cannot connect: no such host or port", (unsigned long)r);
        int err = 0;
        SOCKET connected = INVALID_SOCKET;
        for (addrinfo* a = found; a && connected == INVALID_SOCKET; a = a->ai_next) {
            SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (s == INVALID_SOCKET) {
                err = WSAGetLastError();
                continue;
            }
            if (::connect(s, a->ai_addr, (int)a->ai_addrlen) == 0) {
                connected = s;
            } else {
                err = WSAGetLastError();
                closesocket(s);
            }
        }
        freeaddrinfo(found);
        if (connected == INVALID_SOCKET)
            comFailed(com_, "cannot connect", (unsigned long)err);
        // Bytes go out one at a time, paced by the line: none may wait for an
        // acknowledgement of the one before.
        BOOL on = TRUE;
        setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, (const char*)&on, sizeof on);
        return connected;
    }
};

} // namespace

Connector* makeTcpConnector(ComPort& com)
{
    return new TcpConnector(com);
}
