// The loader: once the board prompts, the hex file goes out one byte at a
// time; afterwards the program is a tiny terminal for the board, and any key
// ends it.
//
// HEXSEND_LINE_PARAM, the line parameter byte, is set by the build: one
// program per line speed.
#include <stdio.h>

#include "console/console.h"
#include "platform/textfile.h"
#include "serial/serial.h"
#include "serial/write_failure.h"

static const unsigned char boardPrompt = '=';
static const unsigned char boardAsks = ':';
static const unsigned char reply[] = {'/', '2', '0', '0', '0', 0x0D};

// A silent line must not hide a key: both waiting steps give up the wait for
// a byte when a key is pressed, and the caller's key test then ends them.
static void awaitByteOrKey()
{
    while (!readReady(0) && !kbhit()) {
    }
}

int main()
{
    char hexfile[30] = "d:\\file.hex";
    TextFile* hex = 0;
    int prompt;
    unsigned char read = 0xFF;
    unsigned char write = 0xFF;
    int c;
    unsigned char d;

    init();
    initBaud(0, HEXSEND_LINE_PARAM);
    printf("\n\n");

    prompt = 0;
    while (!kbhit() && prompt == 0) {
        awaitByteOrKey();
        read = serRead(0);
        if (read == 0xFF)
            continue;
        printf("%c", read);
        if (read == boardPrompt)
            prompt = 1;
    }

    printf("\n");
    hex = textOpen(hexfile);
    if (hex && prompt == 1) {
        for (;;) {
            delay(10);
            c = textGetc(hex);
            if (c == EOF)
                break;
            if (c == '\n')
                printf("\n");
            else
                putch(c);
            d = c;
            while (!writeReady(0)) {
            }
            write = serWrite(d, 0);
            if (write == 0xFF) {
                reportWriteFailure(0);
                break;
            }
        }
    } else {
        fprintf(stderr, "Fehler: HexFile nicht geoeffnet, kein Prompt.\n");
    }
    if (hex)
        textClose(hex);
    delay(100);

    while (!kbhit()) {
        awaitByteOrKey();
        read = serRead(0);
        if (read == 0xFF)
            continue;
        printf("%c", read);
        if (read == boardAsks) {
            for (unsigned char b : reply) {
                while (!writeReady(0)) {
                }
                write = serWrite(b, 0);
            }
        }
    }
    getch();
    return 0;
}
