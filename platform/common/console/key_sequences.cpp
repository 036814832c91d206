#include "platform/common/console/key_sequences.h"

namespace {

const unsigned char up = 0x48, down = 0x50, right = 0x4D, left = 0x4B;
const unsigned char home = 0x47, end = 0x4F, insert = 0x52, del = 0x53;
const unsigned char pageUp = 0x49, pageDown = 0x51;
const unsigned char f1 = 0x3B, f6 = 0x40, f11 = 0x85, f12 = 0x86;

// The final letter of "Esc [ A" or "Esc O A".
unsigned char letterKey(unsigned char c)
{
    switch (c) {
    case 'A': return up;
    case 'B': return down;
    case 'C': return right;
    case 'D': return left;
    case 'H': return home;
    case 'F': return end;
    case 'P': return f1;
    case 'Q': return f1 + 1;
    case 'R': return f1 + 2;
    case 'S': return f1 + 3;
    default: return 0;
    }
}

// The number of "Esc [ n ~".
unsigned char tildeKey(int n)
{
    switch (n) {
    case 1: case 7: return home;
    case 2: return insert;
    case 3: return del;
    case 4: case 8: return end;
    case 5: return pageUp;
    case 6: return pageDown;
    case 11: case 12: case 13: case 14: case 15: return f1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return f6 + (n - 17);
    case 23: return f11;
    case 24: return f12;
    default: return 0;
    }
}

} // namespace

int matchKeySequence(const unsigned char* bytes, int length, unsigned char* scan)
{
    *scan = 0;
    if (length < 2)
        return 0;
    if (bytes[1] == 'O') { // SS3: one more byte
        if (length < 3)
            return 0;
        *scan = letterKey(bytes[2]);
        return 3;
    }
    // bytes[1] == '['
    if (length >= 3 && bytes[2] == '[') { // the Linux console's F1..F5
        if (length < 4)
            return 0;
        if (bytes[3] >= 'A' && bytes[3] <= 'E')
            *scan = f1 + (bytes[3] - 'A');
        return 4;
    }
    int number = 0;
    bool modifiers = false; // what follows ';' does not change the key
    for (int i = 2; i < length; i++) {
        unsigned char c = bytes[i];
        if (c >= 0x40 && c <= 0x7E) { // the final byte
            *scan = c == '~' ? tildeKey(number) : letterKey(c);
            return i + 1;
        }
        if (c == ';')
            modifiers = true;
        else if (c >= '0' && c <= '9' && !modifiers && number < 1000)
            number = number * 10 + (c - '0');
        if (i >= 15)
            return i + 1; // no terminal sends this much: drop it
    }
    return 0;
}
