#pragma once
#include <stddef.h>

// Why the start of a file, as the board would receive it, does not look
// like a hex file: it holds NUL bytes, or no line in it starts with ':'.
// 0 when it looks like one, and for an empty file.
const char* hexLooksWrong(const unsigned char* text, size_t length);

// The same of a file's start, read through `nextByte(source)` (EOF at the
// file's end) only as far as judging it needs.
const char* hexStartLooksWrong(int (*nextByte)(void* source), void* source);

// The file read through to its end: its length as the board would receive
// it, and in `why` what `hexStartLooksWrong` says of its start.
long hexFileLength(int (*nextByte)(void* source), void* source, const char** why);
