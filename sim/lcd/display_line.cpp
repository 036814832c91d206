#include "sim/lcd/display_line.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "sim/common/stop_signals.h"
#include "sim/common/tcp_connect.h"

namespace lcdsim {

namespace {

// The server, an emulated PC, may still be starting.
constexpr int tcpConnectTimeoutMs = 10000;

} // namespace

DisplayLine::~DisplayLine()
{
    if (socket_ >= 0)
        close(socket_);
}

bool DisplayLine::open(const Options& options, std::string& error)
{
    if (!options.tcpHost.empty()) {
        sim::TcpAddresses addresses;
        if (!addresses.resolve(options.tcpHost, options.tcpPort, error))
            return false;
        if (!addresses.allLoopback()) {
            error = options.tcpHost + " is not a loopback address; the display connects to this machine only";
            return false;
        }
        socket_ = sim::connectTcp(addresses, tcpConnectTimeoutMs, sim::stopRequested, error);
        if (socket_ < 0) {
            if (sim::stopRequested())
                error.clear();
            return false;
        }
        where_ = "tcp " + addresses.peer();
        return true;
    }
    if (!pty_.open({"cannot create a pty", "cannot name the pty"}, error))
        return false;
    if (!options.linkFile.empty() && !linkFile_.write(options.linkFile, pty_.path())) {
        error = "cannot write " + options.linkFile + ": " + std::strerror(errno);
        return false;
    }
    where_ = pty_.path();
    return true;
}

} // namespace lcdsim
