#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/line.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"

// The ends of a program the benchmark holds: the far end of its serial line,
// each byte timed on arrival, and (for hexsend) its terminal, read and
// kept so that the program never blocks on a full screen. One poll serves
// both, so that no byte waits for the other side's read.
class ProgramEnds {
public:
    harness::Pty line;
    harness::Pty console;
    std::vector<harness::Line::Byte> received;
    std::string screen;

    ProgramEnds() { line.makeRaw(); }

    // Reads both until `done` holds or `timeoutMs` has passed; false on time-out.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs);
    void pump(int ms)
    {
        pumpUntil([] { return false; }, ms);
    }
    // Reads both until the terminal shows `text`; false on time-out.
    bool shows(const char* text, int timeoutMs = 5000)
    {
        return pumpUntil([&] { return screen.find(text) != std::string::npos; }, timeoutMs);
    }
    std::string receivedText(size_t from = 0) const { return harness::textOf(received, from); }
};

// Standard error on `fd` (the terminal) rather than captured.
inline harness::StartOptions errorsTo(int fd)
{
    harness::StartOptions options;
    options.err = fd;
    return options;
}
