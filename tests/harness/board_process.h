#pragma once
#include <signal.h>
#include <string>
#include <vector>

#include "tests/harness/line.h"
#include "tests/harness/peer_process.h"
#include "tests/harness/temp_dir.h"

namespace harness {

// What boardsim sends when it starts or restarts, unless --banner says
// otherwise: its banner and its prompt.
inline const std::string boardGreeting = "\r\nsimulated board, monitor ready\r\n=";

// The project's sample hex file (sim/board/samples/hello2000.hex) as it
// is on disk; "" when it cannot be read.
std::string sampleHexFile();

// The simulated board (build/bin/boardsim) on a pty line of its own: what it
// received comes from its byte log, what it did from its standard error.
class BoardProcess {
public:
    // `keys`: its standard input (-1: /dev/null), a console to type its keys on.
    explicit BoardProcess(const std::vector<std::string>& options = {}, int keys = -1);

    // The line's end for the program under test (its COM1).
    const std::string& linePath() const { return board_.linePath(); }
    // Every byte the board received so far, with its arrival time.
    std::vector<Line::Byte> received() const;
    std::string receivedText() const;
    // Waits until the received bytes end with `tail`.
    bool waitForReceivedTail(const std::string& tail, int timeoutMs = 3000) const;
    // The board's account on standard error so far; waits for `text` in it.
    const std::string& report() { return board_.errors(); }
    bool waitForReport(const std::string& text, int timeoutMs = 3000) { return board_.waitForErrors(text, timeoutMs); }
    // Ends it with SIGTERM; its exit status.
    int stop()
    {
        board_.signal(SIGTERM);
        return board_.wait();
    }

private:
    TempDir files_;
    PeerProcess board_;
};

} // namespace harness
