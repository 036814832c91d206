/*
 * Finds listening ports in the kernel's socket tables and obtains an unused port by letting the
 * kernel choose one. Reading the tables opens no connection, so a check doesn't use up the single
 * one the emulated COM1 accepts.
 */
#include "tests/dos/tcp_listen_state.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace dostest {

static bool listedAsListening(const char* table, int port)
{
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // The address and port are in hex: "0100007F:1F90" yields 1F90, port 8080. State 0A is
        // LISTEN.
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

int freeTcpPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port is still 0 from the zeroed addr, which makes bind pick one; getsockname then reads
    // it back.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no free TCP port");
    close(s);
    return ntohs(addr.sin_port);
}

} // namespace dostest
