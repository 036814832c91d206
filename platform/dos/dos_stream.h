#pragma once
// The state behind stdout and stderr.

struct DosStream {
    unsigned short handle;
    signed char buffered;   // -1 until the first write decides it
    unsigned short filled;  // bytes waiting in `buffer`
    char* buffer;           // 0 for a stream that is never buffered
};

// Writes out what `stream` holds; standard output's remainder at exit.
void flushStream(DosStream& stream);
