// The loader: once the board prompts, the hex file goes out one byte at a
// time; afterwards the program is a tiny terminal for the board, and any key
// ends it. The exit status says whether the file went out: 0 when the prompt
// came and every byte was written and taken by the far end, 1 otherwise (an
// empty file loads nothing), so that a script can tell a load from none; 3
// when it went out but the board's verdict failed (where the platform
// listens for one).
//
// PROGRAM_LINE_PARAM, the line parameter byte, is set by the build from the
// program's row in programs.cmake: one program per line speed.
#include <stdio.h>

#include "console/console.h"
#include "platform/loader_waits.h"
#include "platform/textfile.h"
#include "serial/serial.h"
#include "serial/write_failure.h"

static const unsigned char boardPrompt = '=';
static const unsigned char boardAsks = ':';
static const unsigned char reply[] = {'/', '2', '0', '0', '0', 0x0D};

// A silent line must not hide a key: both waiting steps give up the wait for
// a byte when a key is pressed, and the caller's key test then ends them.
// 0 when the wait ran out instead (where the platform bounds it).
static int awaitByteOrKey()
{
    while (!readReady(0) && !kbhit()) {
        if (waitRanOut())
            return 0;
    }
    return 1;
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
    int loaded = 0; // the prompt came and every byte of the file, one at least, went out
    int quiet = 0;  // the terminal step ended by the board's silence, not a key

    init();
    initBaud(0, PROGRAM_LINE_PARAM);
    loaderStarts(hexfile);
    printf("\n\n");

    prompt = 0;
    promptWaitBegins();
    while (!kbhit() && prompt == 0) {
        if (!awaitByteOrKey())
            break;
        read = serRead(0);
        if (read == 0xFF)
            continue;
        boardByteCame();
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
                loaded = 0;
                break;
            }
            loaded = 1;
        }
    } else {
        fprintf(stderr, "Fehler: HexFile nicht geoeffnet, kein Prompt.\n");
    }
    if (hex) {
        if (textFailed(hex))
            loaded = 0; // the rest of the file never went out
        textClose(hex);
    }
    delay(100);

    terminalStepBegins();
    while (!kbhit()) {
        if (!awaitByteOrKey()) {
            quiet = 1;
            break;
        }
        read = serRead(0);
        if (read == 0xFF)
            continue;
        boardByteCame();
        printf("%c", read);
        if (read == boardAsks) {
            for (unsigned char b : reply) {
                while (!writeReady(0)) {
                }
                write = serWrite(b, 0);
            }
        }
    }
    if (!quiet)
        getch();
    if (loaded && !lineDelivered())
        loaded = 0;
    if (!loaded)
        return 1;
    return boardVerdictFailed() ? 3 : 0;
}
