#pragma once
#include <stdio.h>

// --list: the serial ports Windows lists, and what COM1..COM4 stand for
// now. Opens none of them.
void printSerialList(FILE* out);
