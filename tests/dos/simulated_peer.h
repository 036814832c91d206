#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/dos/child_process.h"
#include "tests/dos/line_peer.h"

namespace dostest {

// The project's simulated board or display (boardsim, lcdsim) as the far
// end of the emulated PC's COM1: it connects to the TCP port itself and logs
// every byte it receives with its arrival time (--log).
class SimulatedPeer {
public:
    // "@DIR@" in an option stands for the peer's own directory.
    SimulatedPeer(const std::string& binary, int port, const std::vector<std::string>& options);
    ~SimulatedPeer();
    SimulatedPeer(const SimulatedPeer&) = delete;
    SimulatedPeer& operator=(const SimulatedPeer&) = delete;

    // Received bytes from its log, arrival times on the monotonic clock.
    std::vector<LinePeer::Byte> received() const;
    std::string receivedText() const;
    bool waitForReceivedTail(const std::string& tail, int timeoutMs) const;
    // What it told on standard error.
    std::string report() const;
    bool waitForReport(const std::string& text, int timeoutMs) const;
    // A file in its directory ("@DIR@/state" in the options is path("state")).
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    bool ended(int timeoutMs) { return process_->waitExit(timeoutMs); }

private:
    std::string dir_;
    std::unique_ptr<ChildProcess> process_;
};

// The value of entry `name` in a "name: value" state file, "" if absent.
std::string stateField(const std::string& statePath, const std::string& name);
bool waitForStateField(const std::string& statePath, const std::string& name, const std::string& value,
    int timeoutMs);

} // namespace dostest
