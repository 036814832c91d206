// Keys from the BIOS keyboard buffer (interrupt 0x16, enhanced functions, so
// the separate cursor block arrives as 0xE0 and its scan code).
#include "console/console.h"

// Scan code still owed for an extended key whose first code (0 or 0xE0)
// has been handed out; 0 when none.
static unsigned char pendingScanCode;

static bool biosKeyWaiting()
{
    unsigned short ax = 0x1100; // AH = 11h: test, key stays in the buffer
    bool none;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
    return !none;
}

static unsigned short biosReadKey()
{
    unsigned short ax = 0x1000; // AH = 10h: wait for and take a key
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
    return ax;
}

int kbhit()
{
    return pendingScanCode != 0 || biosKeyWaiting();
}

int getch()
{
    if (pendingScanCode != 0) {
        int scan = pendingScanCode;
        pendingScanCode = 0;
        return scan;
    }
    unsigned short key = biosReadKey();
    unsigned char ascii = key & 0xFF;
    unsigned char scan = key >> 8;
    // 0xE0 with scan code 0 is the character 224 typed on the keypad.
    if ((ascii == 0 || ascii == 0xE0) && scan != 0)
        pendingScanCode = scan;
    return ascii;
}
