#pragma once
#include <stddef.h>

// What a program prints on its terminal before it first does anything else
// (its port report), kept and written in one go when it does: the report
// appears at once all the same, and one write costs less than five.
//
// From `holdOutput(fd)` on, `heldWrite` keeps what is written to `fd`,
// until `releaseHeldOutput` writes it out; after that, and for any other
// descriptor, it keeps nothing. Everything that waits, asks for a key, sets
// up a line, writes to the terminal by another way or ends the program
// releases first, so what is kept never waits for anything.
void holdOutput(int fd);

// True when `bytes` were kept; false when the caller writes them itself
// (nothing held, or no room left: then what was kept has gone out first).
bool heldWrite(int fd, const char* bytes, size_t length);

// Writes what is kept, and keeps no more. Safe in a signal handler.
void releaseHeldOutput();
