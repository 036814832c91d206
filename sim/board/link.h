#pragma once
#include <cstddef>
#include <string>

// What one read of the line gave.
struct LinkRead {
    enum Outcome { bytes, nothing, closed, failed } outcome = nothing;
    size_t count = 0;
    // The far end set its line up (changed its settings, as a program does
    // when it opens the line) or threw away what it had not read yet.
    bool farEndSetUp = false;
    int error = 0;
};

// The board's end of the serial line: a pty master or a TCP socket. Either
// way one non-blocking fd that carries the line's bytes both ways.
class Link {
public:
    virtual ~Link() = default;
    virtual int fd() const = 0;
    virtual LinkRead read(unsigned char* buf, size_t size) = 0;
    // Where the far end is, for people and scripts ("/dev/pts/4", "tcp 127.0.0.1:5555").
    virtual std::string farEnd() const = 0;
    // Speed and framing the far end set, as "9600 8N1"; empty where a link has none.
    virtual std::string lineSettings() const { return ""; }
    // Before the board goes: give the far end a moment to take what was sent.
    virtual void drain() {}
};

// A read(2) result as a LinkRead.
LinkRead linkReadOf(long n);
