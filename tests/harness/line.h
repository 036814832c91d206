#pragma once
#include <string>
#include <termios.h>
#include <vector>

#include "tests/harness/pty.h"

namespace harness {

// The far end of a program's serial line, driven by the test itself.
class Line {
public:
    struct Byte {
        unsigned char value;
        long long atUs; // monotonic arrival time
    };

    Line();
    // A program killed on it (a test that failed) leaves its lock file:
    // removed, so that no later line of the same name looks held.
    ~Line();

    const std::string& path() const { return pty_.path(); }
    void send(const std::string& bytes);
    // Collects what the program sent, until `count` bytes are in or time runs out.
    bool waitForBytes(size_t count, int timeoutMs = 3000);
    void settle(int ms);
    const std::vector<Byte>& received() const { return received_; }
    std::string receivedText() const;
    // The line's speed and framing as the program set them.
    termios settings() const;
    void hangUp() { pty_.closeMaster(); }

private:
    void collect(int ms);
    Pty pty_;
    std::vector<Byte> received_;
};

// The values of `bytes` from `from` on, as text.
std::string textOf(const std::vector<Line::Byte>& bytes, size_t from = 0);

// termios speed constant -> baud.
unsigned baudOf(const termios& tio);

} // namespace harness
