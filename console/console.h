#pragma once
// Console and timing services, as a DOS C library offers them.

// Non-zero when a key waits; the key stays waiting for the next test or read.
int kbhit();

// The next key's code, without showing it. Cursor and function keys come as
// two codes: 0 (or 0xE0) and then the key's scan code.
int getch();

// As getch, and the key is shown.
int getche();

// One character straight to the screen, outside standard output.
void putch(int c);

// Wait at least `ms` milliseconds.
void delay(unsigned int ms);
