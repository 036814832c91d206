#pragma once
#include <csignal>
#include <string>

#include "sim/board/link.h"
#include "sim/board/monitor.h"
#include "sim/common/byte_log.h"

struct ServeSettings {
    bool quitAfterRun = false;
    bool stdinQuit = false;
    bool quiet = false;
    bool keys = false; // standard input is the board's own terminal: r resets
};

// The board's one loop: bytes from the link go to the monitor (and the log),
// its replies go back.
class LineServer {
public:
    LineServer(Link& link, board::Monitor& monitor, sim::ByteLog& log, const ServeSettings& settings);

    // Sends the start banner. Done before the line's path is made known, so
    // whoever opens the line finds the banner already there.
    void start();
    // Until a stop signal, the end of standard input (when asked), the first
    // run (when asked) or the peer closing a TCP link. Returns the exit status.
    int run(const sigset_t& waitMask);

private:
    void tell(const std::string& text);
    void tellNotes();
    void watchLineSettings();
    bool writePending();
    // False when the link has ended; `status` then holds the exit status.
    bool readLink(int& status);
    // Keys from the board's own terminal: r is its reset button. False once
    // standard input has ended.
    bool readKeys();
    // Once the far end's set-up has settled: the board restarts, unless the
    // far end has sent since or a load is still coming in.
    void restartIfSetUp();
    int pollTimeoutMs() const;

    Link& link_;
    board::Monitor& monitor_;
    sim::ByteLog& log_;
    ServeSettings settings_;
    std::string pending_;
    std::string lineSettings_;
    long long setUpAtUs_ = 0;      // the far end's last set-up
    long long restartDueUs_ = -1;  // when to act on it; -1: nothing to do
    long long lastByteAtUs_ = -1;  // the last byte from the far end
};
