#include "uart.h"

#include "../common/uart_sfr.h"

void uartInit(void)
{
    SCON = 0x50;                   /* mode 1 (8N1), receiver on */
    TMOD = (TMOD & 0x0F) | 0x20;   /* timer 1: 8-bit auto-reload */
    PCON &= 0x7F;                  /* SMOD off */
    TH1 = TH1_RELOAD;
    TL1 = TH1_RELOAD;
    TR1 = 1;
    TI = 1;                        /* the transmitter is free */
}

/* The serial interrupt only ends the idle mode: RI stays set, so it comes
   again after each instruction until uartGet turns it off. */
void uartWake(void) __interrupt(4) __naked
{
    __asm
        reti
    __endasm;
}

/* The CPU waits in idle mode, which says to the board (cpuboard) that
   nothing happens until a byte comes: it costs nothing then. The last byte
   sent is out first, and TI cleared while it waits, so that only RI wakes
   it; TI is set again after, as uartPut expects. */
unsigned char uartGet(void)
{
    uartFlush();
    TI = 0;
    ES = 1;
    EA = 1;
    while (!RI)
        PCON |= PCON_IDL;
    EA = 0;
    ES = 0;
    TI = 1;
    RI = 0;
    return SBUF;
}

void uartPut(unsigned char c)
{
    while (!TI)
        ;
    TI = 0;
    SBUF = c;
}

void uartFlush(void)
{
    while (!TI)
        ;
}

void uartText(const char *text)
{
    while (*text)
        uartPut(*text++);
}

void uartNumber(unsigned long n)
{
    char digits[10];
    unsigned char i = 0;
    do {
        digits[i++] = '0' + (unsigned char)(n % 10);
        n /= 10;
    } while (n);
    while (i)
        uartPut(digits[--i]);
}
