#pragma once
#include <memory>
#include <string>

#include "sim/board/link.h"

// The board on a TCP connection to a server that stands for a PC's serial
// port (an emulated PC listens, the board connects). Loopback only.
class TcpLink : public Link {
public:
    // Tries to connect until `timeoutMs` has passed or `stop` says so.
    static std::unique_ptr<TcpLink> connect(const std::string& host, int port, int timeoutMs, bool (*stop)(),
        std::string& error);
    ~TcpLink() override;

    int fd() const override { return socket_; }
    LinkRead read(unsigned char* buf, size_t size) override;
    std::string farEnd() const override { return "tcp " + peer_; }
    void drain() override;

private:
    TcpLink() = default;
    int socket_ = -1;
    std::string peer_;
};
