#pragma once
#include <string>
#include <vector>

#include "tests/dos/line_peer.h"
#include "tests/harness/peer_process.h"
#include "tests/harness/temp_dir.h"

namespace dostest {

// boardsim or lcdsim, wired to the emulated PC's COM1: it connects to the TCP port itself and logs
// every byte it receives with its arrival time (--log).
class SimulatedPeer {
public:
    // `name` is the built peer's; "@DIR@" in an option stands for the
    // peer's own directory.
    SimulatedPeer(const std::string& name, int port, const std::vector<std::string>& options);
    ~SimulatedPeer();

    // Received bytes from its log, arrival times on the monotonic clock.
    std::vector<LinePeer::Byte> received() const;
    std::string receivedText() const;
    bool waitForReceivedTail(const std::string& tail, int timeoutMs) const;
    // What it told on standard error.
    const std::string& report() { return process_.errors(); }
    bool waitForReport(const std::string& text, int timeoutMs) { return process_.waitForErrors(text, timeoutMs); }
    // A file in its directory ("@DIR@/state" in the options is path("state")).
    std::string path(const std::string& name) const { return dir_.file(name); }
    bool ended(int timeoutMs);

private:
    harness::TempDir dir_;
    harness::PeerProcess process_;
};

} // namespace dostest
