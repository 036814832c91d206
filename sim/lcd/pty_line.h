#pragma once
#include <string>

namespace lcdsim {

// The display's end of a serial line: a pty pair of our own. The program on
// the other side opens the slave path. We keep a slave descriptor open too,
// so that the line does not hang up while that program closes and reopens it.
class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool open(std::string& error);
    int fd() const { return master_; } // non-blocking, bytes from the far end
    const std::string& path() const { return path_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

} // namespace lcdsim
