#pragma once

struct ComDevice;

// The caller moved on (moved a byte, took a key, slept): the next status
// read answers at once.
void lineStatusProgress();

// Changes whenever the program uses a port (present or not) or moves on; a
// key test that finds it unchanged since the last one is a key test alone.
unsigned long portActivity();

// For the waits: true when a byte arriving on `com` is news, so that a wait
// should wake for it.
bool lineWantsInput(const ComDevice& com);

// A wait that watched `com` for input saw it readable, or quiet until now.
void lineInputSeen(ComDevice& com, bool readable);

// Whether the program's last use of a port was to write a byte to it.
bool lineWroteLast();
