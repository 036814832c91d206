/* The other common putchar, which sends and then waits for TI: it needs TI
   clear at the start, so the program clears it first (firmware/README.md). */
#include <8051.h>

static void put(char c)
{
    SBUF = c;
    while (!TI)
        ;
    TI = 0;
}

void main(void)
{
    const char *s = "first byte kept\r\n";
    TI = 0;
    while (*s)
        put(*s++);
    for (;;)
        ;
}
