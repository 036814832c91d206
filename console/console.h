#pragma once
// Console and timing services, as a DOS C library offers them.

// Non-zero when a key waits. Testing does not take the key: a later test
// or read still sees it.
int kbhit();

// The next key's code, without showing it. Cursor and function keys come as
// two codes: 0 (or 0xE0) and then the key's scan code.
int getch();

// As getch, and the key is shown.
int getche();

// Draws one character on the screen itself; standard output never sees it.
void putch(int c);

// Wait at least `ms` milliseconds.
void delay(unsigned int ms);
