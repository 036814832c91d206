// boardsim's monitor: any bytes from the line, and the board's answers stay
// bounded, its memory within 64 KB, and a load always ends or goes on.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "sim/board/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    board::Monitor monitor;
    std::string said = monitor.start();
    size_t out = 0;
    for (size_t i = 0; i < size; i++) {
        std::string reply = monitor.receive(bytes[i]);
        out += reply.size();
        // One byte ends at most a line: the longest answer is a load's summary
        // or the banner, far below this.
        if (reply.size() > 4096)
            abort();
        if (i % 64 == 0)
            monitor.takeNotes();
    }
    if (monitor.memory().loadedCount() > 0x10000)
        abort();
    if (out > 4096 + size * 512)
        abort();
    return 0;
}
