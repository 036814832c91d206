#include <stdio.h>
#include <stdlib.h>

#include "platform/dos/dos_stream.h"

void exit(int status)
{
    flushStream(*stdout);
    unsigned short ax = 0x4C00 | (unsigned char)status; // AH = 4Ch: terminate
    asm volatile("int $0x21" : : "a"(ax) : "memory");
    __builtin_unreachable();
}
