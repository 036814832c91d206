// UARTCFG.COM: prints how the first serial port's UART is set up, as
// "divisor=N lcr=XX", so a test can see the line a program left behind.
#include <stdio.h>

#include "platform/dos/far_memory.h"
#include "platform/pc.h"

int main()
{
    unsigned short base = peekFarWord(biosDataSegment, 0);
    unsigned char lcr = portIn(base + 3);
    portOut(base + 3, lcr | 0x80); // divisor latch access
    unsigned short divisor = portIn(base + 0) | portIn(base + 1) << 8;
    portOut(base + 3, lcr);
    printf("divisor=%u lcr=%X\n", divisor, lcr);
    return 0;
}
