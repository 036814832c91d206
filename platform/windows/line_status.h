#pragma once

struct ComPort;

// The caller moved on (moved a byte, took a key, slept): the next status
// read answers at once.
void lineStatusProgress();

// Changes whenever the program uses a port (present or not) or moves on; a
// key test that finds it unchanged since the last one is a key test alone.
unsigned long portActivity();

// For the waits: true when a byte arriving on `com` is news.
bool lineWantsInput(ComPort& com);
