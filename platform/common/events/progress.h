#pragma once

// Whether the program is getting on: a caller that reads the same port
// status or tests for a key again and again, with nothing done between, is
// spinning, and the backend puts it to sleep until something can change.

// The caller moved on (moved a byte, took a key, slept): the next status
// read answers at once.
void progressMade();

// The program used a port (present or not).
void activityNoted();

// Changes whenever the program uses a port or moves on; a key test that
// finds it unchanged since the last one is a key test alone.
unsigned long activityCount();

// `listener` runs at every progressMade (at most four).
void onProgress(void (*listener)());
