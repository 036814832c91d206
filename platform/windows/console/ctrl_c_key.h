#pragma once

// Ctrl-C while the program reads keys. A PC's keyboard gives it as a key
// (3): a program that sends each key it reads to a line (a display's text
// mode) must get it as such, and any other program still ends by it.
//
// While the program waits for a key the console gives Ctrl-C as a key.
// One that the program then sends on a line was a key for the far end, and
// the console keeps giving it so while every key read goes out so; one not
// sent before the program reads or tests for a key again, or ends, ends it
// as the console's Ctrl-C does, and Ctrl-C is the console's event again.

// getch is about to wait for a key.
void ctrlCKeyReading();

// getch hands the program `code`.
void ctrlCKeyTaken(int code);

// A byte went out on a line.
void ctrlCKeyByteSent(unsigned char byte);

// The program tests for a key.
void ctrlCKeyOtherStep();
