/* A program for the board, loaded at 2000: it greets on the serial port,
   then sends back every byte it receives (a CR as CR LF).

   Build it as any program for the board:
     sdcc -mmcs51 --code-loc 0x2000 echo2000.c
   The greeting ends in ':', so the loader's terminal answers it (with
   "/2000" and CR) and the echo of that answer shows at once. */
#include "../common/uart_sfr.h"

static void put(unsigned char c)
{
    while (!TI)
        ;
    TI = 0;
    SBUF = c;
}

static void text(const char *s)
{
    while (*s)
        put(*s++);
}

void main(void)
{
    unsigned char c;

    /* Set up as the monitor left it, so that it runs on its own too. */
    SCON = 0x50;
    TMOD = (TMOD & 0x0F) | 0x20;
    PCON &= 0x7F;
    TH1 = TH1_RELOAD;
    TL1 = TH1_RELOAD;
    TR1 = 1;
    TI = 1;

    text("\r\nhello from the program at 2000\r\nwhat you send comes back:");
    for (;;) {
        while (!RI)
            ;
        RI = 0;
        c = SBUF;
        put(c);
        if (c == '\r')
            put('\n');
    }
}
