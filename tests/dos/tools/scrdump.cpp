// SCRDUMP.COM: writes the text screen to standard output, one line per row
// with trailing blanks cut and the empty rows at the bottom left out. Run
// after a program, with output redirected, so a test can read what the
// program put on the screen through the BIOS and on standard error.
#include <stdio.h>

#include "platform/dos/far_memory.h"

static const unsigned short screenColumns = 0x4A; // word in the BIOS data area
static const unsigned short screenLastRow = 0x84; // byte: rows - 1
static const unsigned short videoMode = 0x49;     // byte
static const unsigned short pageStart = 0x4E;     // word: offset of the visible page

int main()
{
    unsigned short columns = peekFarWord(biosDataSegment, screenColumns);
    unsigned short rows = peekFarByte(biosDataSegment, screenLastRow) + 1;
    unsigned short segment = peekFarByte(biosDataSegment, videoMode) == 7 ? 0xB000 : 0xB800;
    unsigned short start = peekFarWord(biosDataSegment, pageStart);

    unsigned short usedRows = 0;
    for (unsigned short row = 0; row < rows; row++)
        for (unsigned short col = 0; col < columns; col++) {
            unsigned char c = peekFarByte(segment, start + (row * columns + col) * 2);
            if (c != ' ' && c != 0)
                usedRows = row + 1;
        }

    for (unsigned short row = 0; row < usedRows; row++) {
        unsigned short length = 0;
        for (unsigned short col = 0; col < columns; col++) {
            unsigned char c = peekFarByte(segment, start + (row * columns + col) * 2);
            if (c != ' ' && c != 0)
                length = col + 1;
        }
        for (unsigned short col = 0; col < length; col++) {
            unsigned char c = peekFarByte(segment, start + (row * columns + col) * 2);
            putchar(c == 0 ? ' ' : c);
        }
        putchar('\n');
    }
    return 0;
}
