/* A program for the board, loaded at 2000: the lamps on port 1 blink once
   a second, timed by timer 0, and each blink sends a '*' on the serial port.

   Build it as any program for the board:
     sdcc -mmcs51 --code-loc 0x2000 blink2000.c
   It uses sdcc's own register names (8051.h), as a program of one's own
   would, and the serial port as the monitor left it (firmware/README.md). */
#include <8051.h>

/* Timer 0 counts machine cycles, 11.0592 MHz / 12: 46080 of them (B400)
   are 50 ms, so it starts each tick at 4C00. */
#define RELOAD_HIGH 0x4C
#define TICKS_PER_SECOND 20

static void put(char c)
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
    unsigned char ticks = 0;

    TMOD = (TMOD & 0xF0) | 0x01; /* timer 0: 16 bits; timer 1 stays the baud rate's */
    TH0 = RELOAD_HIGH;
    TL0 = 0;
    TF0 = 0;
    TR0 = 1;
    P1 = 0xF0;
    text("\r\nport 1 blinks once a second\r\n");
    for (;;) {
        while (!TF0)
            ;
        /* Added to, not set: the few cycles counted since the overflow
           stay in TL0, so the seconds do not drift. */
        TR0 = 0;
        TH0 += RELOAD_HIGH;
        TR0 = 1;
        TF0 = 0;
        if (++ticks == TICKS_PER_SECOND) {
            ticks = 0;
            P1 = ~P1;
            put('*');
        }
    }
}
