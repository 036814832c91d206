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

unsigned char uartGet(void)
{
    while (!RI)
        ;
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
