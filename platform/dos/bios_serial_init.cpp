#include "platform/pc.h"

void biosComInit(int port, unsigned char param)
{
    unsigned short ax = param; // AH = 00h: initialise, AL = line parameters
    // AX comes back as line and modem status, which nobody looks at.
    asm volatile("int $0x14" : "+a"(ax) : "d"((unsigned short)port) : "cc", "memory");
}
