#pragma once
#include <string>

#include "sim/common/link_file.h"
#include "sim/common/pty_line.h"
#include "sim/lcd/options.h"

namespace lcdsim {

// Where the display's bytes come from: a pty pair of its own (its path told
// through the link file when asked) or, with --tcp, a connection to a TCP
// server such as an emulated PC's serial port.
class DisplayLine {
public:
    DisplayLine() = default;
    ~DisplayLine();
    DisplayLine(const DisplayLine&) = delete;
    DisplayLine& operator=(const DisplayLine&) = delete;

    // False with a message in `error`, or with none when a stop signal cut
    // the attempts to connect short.
    bool open(const Options& options, std::string& error);
    // Non-blocking, the bytes from the far end.
    int fd() const { return socket_ >= 0 ? socket_ : pty_.master(); }
    // "/dev/pts/N" or "tcp HOST:PORT".
    const std::string& where() const { return where_; }

private:
    sim::PtyLine pty_;
    sim::LinkFile linkFile_;
    int socket_ = -1;
    std::string where_;
};

} // namespace lcdsim
