#pragma once
#include <stddef.h>
#include <stdio.h>

// Writes `bytes` to the terminal on `fd` the way a PC's screen shows them
// (pcGlyph), so no byte can act as a terminal command. False when the
// terminal did not take them all.
bool writeDrawn(int fd, const char* bytes, size_t length);

// A stream that draws everything written to it on the terminal on `fd`;
// 0 if the C library cannot make one.
FILE* openDrawnStream(int fd);
