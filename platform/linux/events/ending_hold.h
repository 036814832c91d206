#pragma once

// A step the far end must see whole: a byte has gone out and the program
// pauses before the byte that completes it (a display's instruction
// prefix, the pause, the instruction byte). An ending signal that comes in
// the pause, or on the way from the byte to it, waits for its end and for
// the byte after it, no longer.

// A byte went out on a line: a step held open is complete.
void holdByteWritten();
// The program read a byte from a line: a pause from now on is no such step.
void holdLineRead();
// A pause until `untilNs` begins; if a byte went out just before, the step
// is held open until then and a little after, for the byte that follows.
void holdPause(long long untilNs);
// While a step is held open: when it ends; else -1.
long long holdEndsNs();
