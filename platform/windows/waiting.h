#pragma once

// Blocks until something a program could notice may have changed: a byte
// arriving on any open line where none is known to wait, a key (unless
// `keys` is false: a key then waits in the console for the next key test),
// Ctrl-C or the console's close, a line failing, or the deadline (nowNs;
// -1 for none). One WaitForMultipleObjects on all of them together, so a
// wait costs no processor time. Handles what it finds.
void waitForEvent(long long deadlineNs, bool keys = true);
