#pragma once
#include <stddef.h>

// What a program prints on its terminal from its start to its first wait
// (the port report, a menu), kept and written in one go: it would appear at
// once all the same, as nothing is waited for in between, and one write to
// a terminal costs as much as many small steps.
//
// From `holdOutput(fd)` on, `heldWrite` keeps what is written to `fd`.
// `flushHeldOutput` writes out what is kept and goes on keeping: before
// anything that may take a while (a line's set-up) or writes to the
// terminal by another way (a message). `releaseHeldOutput` writes it out
// and keeps nothing more: the first wait, key test or way out.
void holdOutput(int fd);

// True when `bytes` were kept; false when the caller writes them itself
// (nothing is held, or for another descriptor).
bool heldWrite(int fd, const char* bytes, size_t length);

// Writes what is kept. Safe in a signal handler.
void flushHeldOutput();

// Writes what is kept, and keeps no more. Safe in a signal handler.
void releaseHeldOutput();
