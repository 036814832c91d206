#pragma once
#include <stddef.h>
#include <stdio.h>

// Where the cursor stands on the program's terminal, as far as what the
// program drew there tells: at the start of a line or in the middle of one.
// A message on standard error then starts on a line of its own, and the
// program leaves the cursor at the start of a line when it ends, so that
// neither a message nor the shell's prompt goes on after "your choice: x".

// What was drawn on the terminal.
void screenLineNote(const char* bytes, size_t length);

// Ends an unfinished line on `fd` with "\n". Safe in a signal handler.
void screenLineEnd(int fd);

// A stream for messages on the terminal on `fd` (standard error): each
// begins on a line of its own. 0 if the C library cannot make one.
FILE* openMessageStream(int fd);
