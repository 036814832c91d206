// Direct character output through the BIOS (teletype): it goes to the
// screen whatever DOS has done with standard output.
#include "console/console.h"
#include "platform/dos/far_memory.h"

static const unsigned short activeVideoPage = 0x62; // byte in the BIOS data area

void putch(int c)
{
    unsigned short ax = 0x0E00 | (unsigned char)c; // AH = 0Eh: teletype output
    unsigned short bx = peekFarByte(biosDataSegment, activeVideoPage) << 8;
    // Some BIOSes lose BP in video calls.
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "+a"(ax)
                 : "b"(bx)
                 : "cc", "memory");
}
