#include <stdio.h>

#include "platform/pc.h"
#include "serial/serial.h"

// 8250 register offsets from a port's I/O base.
static const unsigned short dataRegister = 0;
static const unsigned short lineStatusRegister = 5;
static const unsigned char dataReady = 0x01;
// Bit 6 rather than bit 5: writing waits until the shift register has
// drained too, so bytes never queue up inside the UART.
static const unsigned char transmitterEmpty = 0x40;

unsigned short Ports[4];
int PortAnz;

void init()
{
    for (int i = 0; i < 4; i++) {
        printf("\nPort #%i: ", i);
        unsigned short base = biosComBase(i);
        printf("%X", base);
        Ports[i] = base;
        if (base == 0)
            break;
        PortAnz++;
    }
    printf("\nAnzahl der Ports: %d\n", PortAnz);
}

void initBaud(int COM, unsigned char b)
{
    biosComInit(COM, b);
}

// A port the BIOS does not know has base 0, and the I/O addresses at 0 belong
// to the PC's DMA controller: nothing is read from or written to them. Such
// a port never has a byte, and every write to it fails (after a wait that
// ends at once, so the callers' busy loops do not hang).

int readReady(int COM)
{
    if (!Ports[COM]) {
        absentPortTested();
        return 0;
    }
    return portIn(Ports[COM] + lineStatusRegister) & dataReady;
}

int writeReady(int COM)
{
    if (!Ports[COM])
        return transmitterEmpty;
    return portIn(Ports[COM] + lineStatusRegister) & transmitterEmpty;
}

unsigned char serRead(int COM)
{
    if (!readReady(COM))
        return 0xFF;
    return portIn(Ports[COM] + dataRegister);
}

unsigned char serWrite(unsigned char b, int COM)
{
    if (!Ports[COM] || !writeReady(COM))
        return 0xFF;
    portOut(Ports[COM] + dataRegister, b);
    return 0;
}
