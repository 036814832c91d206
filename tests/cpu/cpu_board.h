#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/harness/line.h"
#include "tests/harness/peer_process.h"
#include "tests/harness/temp_dir.h"

// What the monitor sends when the CPU starts: its banner and "=".
inline const std::string monitorGreeting = "\r\n8051 board, monitor ready\r\n=";

// The built cpuboard on a pty line of its own; what it received comes from
// its byte log, what it did from its standard error.
class CpuBoard {
public:
    // `keys`: its standard input (-1: /dev/null), a console for the reset key.
    explicit CpuBoard(const std::vector<std::string>& options = {}, int keys = -1);

    const std::string& linePath() const { return board_.linePath(); }
    std::string receivedText() const;
    bool waitForReceivedTail(const std::string& tail, int timeoutMs = 3000) const;
    const std::string& report() { return board_.errors(); }
    bool waitForReport(const std::string& text, int timeoutMs = 5000) { return board_.waitForErrors(text, timeoutMs); }
    // Every simulator the board has started so far, from its report.
    std::vector<pid_t> simulators();
    // Port 1 as the board logged each change: "# P1 <usec> <hex>".
    struct PinChange {
        long long atUs;
        unsigned pins;
    };
    std::vector<PinChange> pinChanges() const;
    harness::PeerProcess& process() { return board_; }

private:
    harness::TempDir files_;
    harness::PeerProcess board_;
};

// The PC's end of the line, opened by the test itself, raw, as a serial
// program opens it (settings and a flush: the board takes that as a set-up).
class PcEnd {
public:
    explicit PcEnd(const std::string& path);
    ~PcEnd();
    void send(const std::string& bytes);
    // Reads until what came (counted from `from`) holds `text` or time runs out.
    bool waitFor(const std::string& text, int timeoutMs = 5000, size_t from = 0);
    const std::string& received() const { return received_; }

private:
    int fd_ = -1;
    std::string received_;
};

// True while `pid` runs (a zombie counts as ended).
bool processAlive(pid_t pid);
// Waits until none of `pids` runs.
bool allEnded(const std::vector<pid_t>& pids, int timeoutMs = 3000);

// Loads `hexFile` (as written, at once) onto the monitor and runs it at 2000;
// false with what came in `line.received()` when the monitor did not answer.
bool loadAndRun(PcEnd& line, const std::string& hexFile);

// The files the build made: the sample programs, the tests' own programs
// for 2000 (by name), and a file's data bytes and records.
std::string sampleProgram();
std::string blinkSample();
std::string testProgram(const std::string& name);
struct HexCounts {
    size_t bytes = 0;
    size_t records = 0;
};
HexCounts countsOf(const std::string& hexFile);
