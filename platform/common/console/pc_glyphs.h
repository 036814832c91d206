#pragma once

// What a PC's text screen draws for `byte`, as UTF-8 for a terminal; 0 when
// the terminal already shows it the same way: printable ASCII, and the five
// controls that act on a PC too (BEL, BS, TAB, LF, CR).
const char* pcGlyph(unsigned char byte);
