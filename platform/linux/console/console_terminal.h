#pragma once

// The terminal the programs run on: taken out of line editing and echo at
// start, restored on every way out. Safe to call from a signal handler.
void consoleRestore();

// Continued after a stop (Ctrl-Z, then fg): without line editing and echo
// again. Not for a signal handler.
void consoleRetake();

// Where direct character output goes: the keyboard's terminal, or -1 when
// there is none (then it goes to standard output).
int consoleOutFd();

// Whether standard output goes to a terminal.
bool stdoutIsTerminal();

// The program's terminal, for ending its last line (-1: none).
int consoleScreenFd();
