#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/harness/line.h"
#include "tests/harness/temp_dir.h"

namespace harness {

// The simulated board (build/bin/boardsim) on a pty line of its own: what it
// received comes from its byte log, what it did from its standard error.
class BoardProcess {
public:
    explicit BoardProcess(const std::vector<std::string>& options = {});
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    // The line's end for the program under test (its COM1).
    const std::string& linePath() const { return linePath_; }
    // Every byte the board received so far, with its arrival time.
    std::vector<Line::Byte> received() const;
    std::string receivedText() const;
    // Waits until the received bytes end with `tail`.
    bool waitForReceivedTail(const std::string& tail, int timeoutMs = 3000) const;
    // The board's account on standard error so far; waits for `text` in it.
    const std::string& report();
    bool waitForReport(const std::string& text, int timeoutMs = 3000);

private:
    TempDir files_;
    pid_t pid_ = -1;
    int errFd_ = -1;
    std::string linePath_;
    std::string report_;
};

} // namespace harness
