#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bench/pty_pair.h"

// What the benchmark sees of a program: the far end of its serial line,
// each byte timed on arrival, and (for hexsend) its terminal, read and
// kept so that the program never blocks on a full screen.
class FarEnd {
public:
    struct Arrival {
        unsigned char value;
        long long atUs;
    };

    PtyPair line;
    PtyPair console;
    std::vector<Arrival> received;
    std::string screen;

    FarEnd() { line.makeLine(); }

    // Reads both until `done` holds or `timeoutMs` has passed; false on time-out.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs);
    void pump(int ms)
    {
        pumpUntil([] { return false; }, ms);
    }
    std::string receivedText(size_t from = 0) const;
};
