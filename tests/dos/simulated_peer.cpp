/*
 * Runs a peer program as a child process and hands it the loopback port to connect to. What the
 * peer received is read back from the log it writes in a temporary directory, while its exit is
 * polled on the process itself.
 */
#include "tests/dos/simulated_peer.h"

#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

#include "tests/harness/byte_log.h"
#include "tests/harness/pty.h"

namespace dostest {

namespace {

std::vector<std::string> peerArgs(const harness::TempDir& dir, int port, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--tcp", "127.0.0.1:" + std::to_string(port), "--log", dir.file("log")};
    for (std::string option : options) {
        // Replaces the first marker in each option; 5 is its length.
        size_t at = option.find("@DIR@");
        if (at != std::string::npos)
            option.replace(at, 5, dir.path());
        args.push_back(option);
    }
    return args;
}

} // namespace

// dir_ is declared before process_, so the directory exists when the arguments are built and
// outlives the process object.
SimulatedPeer::SimulatedPeer(const std::string& name, int port, const std::vector<std::string>& options)
    : process_(name, peerArgs(dir_, port, options), "")
{
}

SimulatedPeer::~SimulatedPeer()
{
    // Runs before dir_ is destroyed, so keep() still takes effect.
    if (::testing::Test::HasFailure()) {
        std::cerr << "simulated peer's files kept in " << dir_.path() << "\n";
        dir_.keep();
    }
}

std::vector<LinePeer::Byte> SimulatedPeer::received() const
{
    return harness::readByteLog(path("log"));
}

std::string SimulatedPeer::receivedText() const
{
    return harness::textOf(received());
}

bool SimulatedPeer::waitForReceivedTail(const std::string& tail, int timeoutMs) const
{
    return harness::waitForByteLogTail(path("log"), tail, timeoutMs);
}

bool SimulatedPeer::ended(int timeoutMs)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    while (process_.running()) {
        if (harness::monotonicUs() >= end)
            return false;
        usleep(5000);
    }
    return true;
}

} // namespace dostest
