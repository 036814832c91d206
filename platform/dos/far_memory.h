#pragma once
// Reads of memory outside the program's own segment (BIOS data area, video
// memory). The programs run with CS = DS = ES = SS, so FS is free for this.

inline unsigned char peekFarByte(unsigned short segment, unsigned short offset)
{
    unsigned char value;
    asm volatile("pushw %%fs\n\t"
                 "movw %w1, %%fs\n\t"
                 "movb %%fs:(%2), %0\n\t"
                 "popw %%fs"
                 : "=q"(value)
                 : "r"(segment), "r"((unsigned int)offset)
                 : "memory");
    return value;
}

inline unsigned short peekFarWord(unsigned short segment, unsigned short offset)
{
    unsigned short value;
    asm volatile("pushw %%fs\n\t"
                 "movw %w1, %%fs\n\t"
                 "movw %%fs:(%2), %0\n\t"
                 "popw %%fs"
                 : "=r"(value)
                 : "r"(segment), "r"((unsigned int)offset)
                 : "memory");
    return value;
}

// The BIOS data area.
static const unsigned short biosDataSegment = 0x40;
