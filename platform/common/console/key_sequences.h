#pragma once

// Terminals send cursor and function keys as escape sequences; a DOS
// program gets 0 and the key's scan code instead.

// The length of the complete sequence at the start of `bytes` (which
// begins with Esc), 0 when more bytes are needed to tell, and the scan code
// it stands for in *scan (0 for a sequence no DOS key matches).
int matchKeySequence(const unsigned char* bytes, int length, unsigned char* scan);
