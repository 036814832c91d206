#pragma once
#include <string>

#include "tests/harness/peer_process.h"
#include "tests/harness/temp_dir.h"

namespace harness {

// The simulated display (build/bin/lcdsim) on a pty of its own, not drawing;
// the test reads back what it shows from its state file.
class DisplayProcess {
public:
    explicit DisplayProcess(const std::string& size = "16x2");

    // The display's end of the line, for COM1.
    const std::string& linePath() const { return display_.linePath(); }
    // The whole state as last written ("" before the first write).
    std::string state() const;
    // The value of one state entry ("line0", "display", ...), "" if absent.
    std::string field(const std::string& name) const;
    // Waits until entry `name` reads `value`.
    bool waitFor(const std::string& name, const std::string& value, int timeoutMs = 3000) const;
    const std::string& errors() { return display_.errors(); }

private:
    TempDir dir_;
    PeerProcess display_;
};

} // namespace harness
