#pragma once

// Menu keys of the display's instructions (HD44780-type controller), each
// sent after the instruction prefix.
struct Instruction {
    char key;
    unsigned char code;
};

static const unsigned char instructionPrefix = 0xFE;

static const Instruction instructions[] = {
    {'c', 0x01}, // clear display
    {'h', 0x02}, // return home
    {'r', 0x04}, // entry mode: decrement, no shift
    {'R', 0x05}, // entry mode: decrement, display shifts right
    {'l', 0x06}, // entry mode: increment, no shift
    {'L', 0x07}, // entry mode: increment, display shifts left
    {'f', 0x08}, // display off
    {'n', 0x0C}, // display on, cursor off
    {'s', 0x0E}, // display on, cursor on
    {'b', 0x0F}, // display on, cursor on, blinking
};

// The instruction for `key`, or 0 when the key names none.
inline const Instruction* findInstruction(char key)
{
    for (const Instruction& i : instructions)
        if (i.key == key)
            return &i;
    return 0;
}
