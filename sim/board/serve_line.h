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

    Link& link_;
    board::Monitor& monitor_;
    sim::ByteLog& log_;
    ServeSettings settings_;
    std::string pending_;
    std::string lineSettings_;
};
