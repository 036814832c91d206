// Sends display instructions picked from a menu, and typed text, to a
// character display on the first serial port.
#include <stdio.h>
#include <stdlib.h>

#include "console/console.h"
#include "panelctl/instructions.h"
#include "panelctl/menu.h"
#include "serial/serial.h"
#include "serial/write_failure.h"

static const char escape = 27;

static void sendOrDie(unsigned char b)
{
    while (!writeReady(0)) {
    }
    unsigned char write = serWrite(b, 0);
    if (write == 0xFF) {
        reportWriteFailure(0);
        exit(-1);
    }
}

int main()
{
    char cmd = 0;
    char c = 0;

    init();
    initBaud(0, 0xD3); // 4800 baud 8N1

    while (cmd != 'x') {
        dispMenu();
        cmd = getche();
        if (cmd == 'e') {
            printf("\n\nESC for abort\n");
            do {
                c = getche();
                sendOrDie(c);
            } while (c != escape);
        } else if (cmd == 'x') {
            break;
        } else {
            // A key that names no instruction sends nothing: a lone prefix
            // would make the display take the next byte as an instruction.
            const Instruction* instruction = findInstruction(cmd);
            if (instruction) {
                sendOrDie(instructionPrefix);
                delay(100);
                sendOrDie(instruction->code);
            }
        }
    }
    return 0;
}
