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
        // One byte ends at most a line (of at most 1024 bytes kept): the
        // longest answer echoes an unknown command twice, each byte as \xNN.
        if (reply.size() > 2 * 4 * 1024 + 256)
            abort();
        if (i % 64 == 0)
            monitor.takeNotes();
    }
    if (monitor.memory().loadedCount() > 0x10000)
        abort();
    if (out > size * 64 + 4 * 4096) // a banner for each CR, an echo for each line
        abort();
    return 0;
}
