#pragma once

// Ctrl-C, Ctrl-\ and Ctrl-Z, which a terminal turns into signals, while the
// program reads keys. A PC's keyboard gives them as keys: a program that
// sends each key it reads to a line (a display's text mode) must get them
// as such, and any other program still ends, or stops, by them.
//
// While the program waits for a key they come as keys. One that the
// program then sends on a line was a key for the far end, and the terminal
// keeps giving them as keys while every key read goes out so; one that is
// not sent before the program shows something or reads again acts as the
// signal it stands for, and the terminal makes signals of them again.

// The terminal's part (console_terminal): `asSignals` makes those keys
// signals or keys, `signalOf` says which signal a key code stands for (0:
// none).
void signalKeysOnTerminal(void (*asSignals)(bool), int (*signalOf)(int));

// getch is about to wait for a key.
void signalKeysReading();

// getch hands the program `code`.
void signalKeyTaken(int code);

// A byte went out on a line.
void signalKeysByteSent(unsigned char byte);

// The program shows something on the screen, or tests for a key.
void signalKeysOtherStep();
