#pragma once
#include <stddef.h>

// The console as a PC's text screen: BEL, BS, TAB, LF and CR act, every
// other byte is drawn as its PC glyph through the wide-character console
// API, so no byte from the line can act on the console.

// Sets up standard output at start: on a console, everything written to it
// (and to standard error on the same console) is drawn so, in order; else
// it gets the bytes unchanged, in 512-byte blocks.
void screenStart();

// Whether standard output goes to the console.
bool stdoutIsConsole();

// Draws `bytes` on the console itself, whatever standard output is; false
// when there is no console.
bool screenDraw(const char* bytes, size_t length);

// Everything written so far is on the screen (at exit).
void screenFlush();
