#pragma once
#include <string>
#include <termios.h>

#include "tests/harness/pty.h"

namespace harness {

// The terminal a program under test runs on: the test types keys and reads
// exactly what the program wrote (no output processing on the way).
class Console {
public:
    Console();

    const std::string& ttyPath() const { return pty_.path(); }
    int programSide() const { return pty_.slave(); }

    void type(const std::string& keys);
    // Reads until the output holds `text` (counted from `from`) or time runs out.
    bool waitFor(const std::string& text, int timeoutMs = 3000, size_t from = 0);
    // Reads for `ms` more.
    void settle(int ms);
    const std::string& output() const { return output_; }
    // The terminal's settings as a program leaves them.
    termios settings() const;
    void hangUp() { pty_.closeMaster(); }
    // What has been typed and not read by the program: what a shell reads
    // next, once the program has ended.
    std::string unread(int timeoutMs = 200);

private:
    Pty pty_;
    std::string output_;
};

} // namespace harness
