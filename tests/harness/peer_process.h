#pragma once
#include <string>
#include <vector>

#include "tests/harness/program.h"

namespace harness {

// A simulated peer (build/bin/boardsim, lcdsim) in a session of its own,
// its standard error captured. It tells the pty it made for the line in a
// link file; at the end it gets SIGTERM, so that it can tidy up.
class PeerProcess : public Process {
public:
    // Waits until `linkFile` names the line; "" for a peer that connects
    // to its line itself (--tcp).
    // `in`: its standard input (-1: /dev/null), a console for its keys.
    PeerProcess(const std::string& name, const std::vector<std::string>& args, const std::string& linkFile,
        int in = -1);
    ~PeerProcess();

    // The line's end for the program under test (its COM1).
    const std::string& linePath() const { return linePath_; }

private:
    std::string linePath_;
};

} // namespace harness
