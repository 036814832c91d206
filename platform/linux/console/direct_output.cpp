// putch: straight to the keyboard's terminal, as a PC writes to its screen.
#include <stdio.h>

#include "console/console.h"
#include "platform/linux/console/console_terminal.h"
#include "platform/linux/console/drawn_output.h"
#include "platform/linux/system/held_output.h"

void putch(int c)
{
    flushHeldOutput(); // what was printed before it comes first
    int fd = consoleOutFd();
    if (fd < 0) {
        putchar(c); // no terminal of its own: standard output draws, if it is one
        return;
    }
    if (stdoutIsTerminal())
        fflush(stdout);
    char byte = (char)c;
    writeDrawn(fd, &byte, 1);
}
