#pragma once
#include <string>

namespace sim {

// How a program words the two ways of getting no pty at all.
struct PtyWords {
    const char* noPty;
    const char* noName;
};

// A simulated peer's end of a serial line: a pty pair of its own, raw, the
// master non-blocking. The program at the far end opens the slave path. A
// slave descriptor stays open here too, so that a program that closes the
// line and opens it again finds it as it left it, and the master never sees
// a hang-up.
class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // False with "<words.noPty>: why" (or noName, or "cannot open PATH: why")
    // in `error`.
    bool open(const PtyWords& words, std::string& error);
    int master() const { return master_; }
    int slave() const { return slave_; }
    const std::string& path() const { return path_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

} // namespace sim
