#include "tests/harness/tcp_ports.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace harness {

static bool listedAsListening(const char* table, int port)
{
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        size_t colon = local.rfind(':');
        if (colon == std::string::npos)
            continue;
        if (std::stoi(local.substr(colon + 1), nullptr, 16) == port && state == "0A")
            return true;
    }
    return false;
}

bool tcpPortListening(int port)
{
    return listedAsListening("/proc/net/tcp", port) || listedAsListening("/proc/net/tcp6", port);
}

// Tests run side by side, and a port picked here is free only until its user
// binds it: in that moment another test could pick the same one, and then two
// emulators or servers would share one listener and each other's far end.
// A picked port is therefore held, for as long as this process lives, by an
// abstract socket named after it, which no other test process can bind.
static bool reserveForThisProcess(int port)
{
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    std::string name = "seriallink-test-tcp-port-" + std::to_string(port);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        close(s);
        return false;
    }
    return true; // s stays open: the hold ends with the process
}

static int probeFreeTcpPort()
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error("no free TCP port");
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bool bound = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(s);
    if (!bound)
        throw std::runtime_error("no free TCP port");
    return ntohs(addr.sin_port);
}

int freeTcpPort()
{
    for (int attempt = 0; attempt < 100; attempt++) {
        int port = probeFreeTcpPort();
        if (reserveForThisProcess(port))
            return port;
    }
    throw std::runtime_error("no free TCP port that another test has not picked");
}

} // namespace harness
