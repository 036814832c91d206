#include "console/console.h"

int getche()
{
    int c = getch();
    putch(c);
    return c;
}
