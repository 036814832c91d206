#pragma once
#include <string>

struct addrinfo;

namespace sim {

// The addresses of HOST:PORT, looked up once.
class TcpAddresses {
public:
    TcpAddresses() = default;
    ~TcpAddresses();
    TcpAddresses(const TcpAddresses&) = delete;
    TcpAddresses& operator=(const TcpAddresses&) = delete;

    // HOST is a numeric address or "localhost"; a name is refused, never
    // looked up. False with the reason in `error`.
    bool resolve(const std::string& host, int port, std::string& error);
    bool allLoopback() const;
    const addrinfo* list() const { return list_; }
    // "HOST:PORT", for messages.
    const std::string& peer() const { return peer_; }

private:
    addrinfo* list_ = nullptr;
    std::string peer_;
};

// Connects to one of `addresses`, trying again every 100 ms until `timeoutMs`
// has passed (the server, an emulated PC, may still be starting) or `stop`
// says so. Returns a non-blocking socket that sends each byte at once, or -1
// with "cannot connect to HOST:PORT: why" (or "stopped while connecting to
// HOST:PORT") in `error`.
int connectTcp(const TcpAddresses& addresses, int timeoutMs, bool (*stop)(), std::string& error);

} // namespace sim
