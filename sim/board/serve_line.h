#pragma once
#include <csignal>
#include <string>

#include "sim/board/pc_end.h"
#include "sim/board/link.h"
#include "sim/board/monitor.h"
#include "sim/board/teller.h"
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
    void tellNotes();
    bool writePending();
    // False when the link has ended; `status` then holds the exit status.
    bool readLink(int& status);
    void restart(const std::string& why);
    // Once the far end's set-up has settled: the board restarts, unless the
    // far end has sent since or a load is still coming in.
    void restartIfSetUp();

    Link& link_;
    board::Monitor& monitor_;
    ServeSettings settings_;
    Teller tell_;
    PcEnd pcEnd_;
    std::string pending_;
};
