#pragma once

// The keyboard, as a DOS program sees it, over standard input.

// True when standard input should be polled: it has not ended and no key
// is waiting already.
bool keyboardWantsInput();

// When a lone Esc turns from "maybe a key's sequence" into the Esc key, on
// the monotonic clock in ns; -1 when nothing is undecided.
long long keyboardDecisionNs();

// Reads what standard input has ready (call when a poll said so).
void keyboardRead();

// A key waits to be taken.
bool keyboardHasKey();

// Standard input has ended and every key from it has been taken: no key
// can come any more.
bool keyboardEnded();
