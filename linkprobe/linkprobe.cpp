// Sets the first serial port to the speed picked by key and, for each 'y',
// sends the carriage return that makes the board prompt again.
#include <stdio.h>
#include <stdlib.h>

#include "console/console.h"
#include "serial/serial.h"
#include "serial/write_failure.h"

int main()
{
    char c = 0;
    unsigned char serinit;
    unsigned char write = 0xFF;

    init();
    printf("select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n");
    do {
        c = getch();
    } while (c != 'a' && c != 'b' && c != 'c');

    if (c == 'a')
        serinit = 0xB3; // 2400 baud 8N1
    else if (c == 'b')
        serinit = 0xD3; // 4800 baud 8N1
    else
        serinit = 0xF3; // 9600 baud 8N1
    initBaud(0, serinit);

    printf("'x' for exit, 'y' for prompt\n");
    while (c != 'x') {
        if (c == 'y') {
            while (!writeReady(0)) {
            }
            printf("#");
            write = serWrite(0x0D, 0);
            if (write == 0xFF) {
                reportWriteFailure(0);
                exit(-1);
            }
        }
        c = getch();
    }
    return 0;
}
