/* A user's own program for the board at 2000, as the README's recipe
   builds it: it finds the serial port set up and ready to send (TI set),
   greets, and stops. */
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
    const char *s = "\r\nhello from my program\r\n";
    while (*s)
        put(*s++);
    for (;;)
        ;
}
