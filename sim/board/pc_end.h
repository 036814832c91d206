#pragma once
#include <csignal>
#include <poll.h>
#include <string>

#include "sim/board/link.h"
#include "sim/board/teller.h"
#include "sim/common/byte_log.h"

// The PC's end of a board's line (the far end from the board), as both
// boards follow it: what it sends (into the byte log), the settings it gives
// the line (told and logged), and when it sets the line up, so that the
// board can restart once that is over, as a real board resets when the port
// is opened. What a restart is stays with each board.
class PcEnd {
public:
    PcEnd(Link& link, sim::ByteLog& log, const Teller& tell);

    // Tells and logs the line's settings when they are new.
    void watchLineSettings();
    // One read of the line; what came is logged and appended to `into`.
    // False when the far end closed the line or it cannot be read; `status`
    // then holds the exit status.
    bool read(std::string& into, int& status);
    // True once for each set-up of the line, when it has settled at `nowUs`
    // and the far end has sent nothing since: the moment to restart.
    bool setUpSettled(long long nowUs);
    // When the far end last sent; -1 before it has.
    long long lastByteAtUs() const { return lastByteAtUs_; }

    enum class Wait { ready, interrupted, failed };
    // ppoll() on `fds` under `waitMask`, at most until a set-up settles
    // or `atMostUs` have passed (-1: no bound of the caller's); `failed` is
    // told.
    Wait wait(pollfd* fds, nfds_t count, const sigset_t& waitMask, long long atMostUs = -1);

private:
    long long pollTimeoutUs() const;

    Link& link_;
    sim::ByteLog& log_;
    const Teller& tell_;
    std::string lineSettings_;
    long long setUpAtUs_ = 0;     // the far end's last set-up
    long long restartDueUs_ = -1; // when to act on it; -1: nothing to do
    long long lastByteAtUs_ = -1;
};
