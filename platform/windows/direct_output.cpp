// putch: straight to the console, as a PC writes to its screen, even when
// standard output is redirected.
#include <stdio.h>

#include "console/console.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/ctrl_events.h"

void putch(int c)
{
    handlePendingCtrl();
    char byte = (char)c;
    if (!screenDraw(&byte, 1))
        putchar(c); // no console of its own: standard output stands for it
}
