#pragma once
// A text file opened for reading the way DOS text mode reads it:
// every carriage return is dropped and a 0x1A byte ends the file.

struct TextFile;

// `dosPath` is a DOS path such as "d:\file.hex"; 0 when it cannot be opened.
TextFile* textOpen(const char* dosPath);

// The next character (0..255), or EOF once the file has ended.
int textGetc(TextFile* file);

// Non-zero when a read failed: the file ended early, and the rest of it
// was never read.
int textFailed(TextFile* file);

void textClose(TextFile* file);
