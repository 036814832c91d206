/* The putchar of sdcc's own examples, waiting for TI before it sends: what
   the monitor leaves at 2000 (TI set) suits it as it is. */
#include <8051.h>

static void put(char c)
{
    while (!TI)
        ;
    TI = 0;
    SBUF = c;
}

void main(void)
{
    const char *s = "first byte kept\r\n";
    while (*s)
        put(*s++);
    for (;;)
        ;
}
