#pragma once
#include <windows.h>

// The keyboard, as a DOS program sees it, over the console's input (or,
// when standard input is not a console, over its bytes).

// True when input should be watched: it has not ended and no key waits.
bool keyboardWantsInput();

// Signalled when input may have come; 0 when there is none to watch.
HANDLE keyboardEvent();

// Takes what input has ready, without waiting.
void keyboardRead();

// Finds out what standard input is; from here on the waits watch it.
void keyboardStart();

// A key waits to be taken.
bool keyboardHasKey();

// Standard input has ended and every key from it has been taken.
bool keyboardEnded();
