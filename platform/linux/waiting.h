#pragma once

// Blocks until something a program could notice may have changed: a byte
// arriving on any open line where none is known to wait, a key (unless
// `keys` is false: a key then waits in standard input for the next key
// test), a signal, a line failing, or the deadline (monotonic ns; -1 for
// none). Handles what it finds: reads keys, acts on signals, reports failed
// lines.
void waitForEvent(long long deadlineNs, bool keys = true);

// The next wait ends by `deadlineNs` (monotonic ns) at the latest, whatever
// it waits for; -1 takes that back. It holds for one wait only, so a time
// nobody asks about any more cannot make later waits spin.
void wakeBy(long long deadlineNs);
