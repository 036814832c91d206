#pragma once
// What a target adds to the loader's run besides the key that ends it. On a
// PC nothing: only a key ends the two waits for the board. A target whose
// keyboard can end (a script's standard input), or that is given bounds,
// ends them by itself; it may also look at the file at the start and say
// what the loader is waiting for.

// The start: `hexfile` is the file that goes out once the board prompts.
void loaderStarts(const char* hexfile);

// The prompt wait, or the terminal step, begins.
void promptWaitBegins();
void terminalStepBegins();

// A byte came from the board.
void boardByteCame();

// Non-zero when the wait in progress is over without a key: no prompt
// within the bound, or in the terminal step, the board quiet for the bound.
int waitRanOut();

// Before the loader ends, however the terminal step ended: non-zero once
// the far end has taken every byte written (a network line's server has
// acknowledged them), waiting for that within a bound; zero, said on
// standard error, when it did not. On a PC a byte the UART sent has gone:
// the DOS build makes the call the constant 1 with a macro of its own (the
// name stands in brackets here so that the macro leaves this alone), and
// the programs stay as small as they were.
int(lineDelivered)();

// Once the file went out: non-zero when the board's verdict failed (what it
// said after the transfer, against the texts a target was given). On a PC
// nothing is given: the DOS build makes the call the constant 0, as above.
int(boardVerdictFailed)();
