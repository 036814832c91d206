#pragma once
#include <windows.h>

// Something a wait watches: the keyboard, a port's line.
class WaitSource {
public:
    // The handle to watch now, 0 for none (nothing wanted at the moment).
    virtual HANDLE waitHandle() = 0;
    // When it wants to be looked at again even if nothing came (nowNs);
    // -1 for never. signalled() is called then too.
    virtual long long deadlineNs() { return -1; }
    // The wait found it signalled: take what came.
    virtual void signalled() = 0;
    // Input it brought waits to be taken.
    virtual bool holdsInput() { return false; }
    // No input can come from it any more and none waits: ends the program as
    // it must. Returns otherwise.
    virtual void endIfExhausted() {}
    // What it was given to send waits for the far end to take it (a network
    // line's unacknowledged bytes); it bounds that wait itself.
    virtual bool outputWaits() { return false; }

protected:
    ~WaitSource() = default;
};

// Every wait from now on watches `source` (at most six); `keys`: it is the
// keyboard, which a delay leaves alone.
void addWaitSource(WaitSource* source, bool keys);

// Blocks until something a program could notice may have changed: one of
// the sources (the keyboard unless `keys` is false: a key then waits in the
// console for the next key test), Ctrl-C or the console's close, or the
// deadline (nowNs; -1 for none). One WaitForMultipleObjects on all of them
// and a high-resolution waitable timer together, so a wait costs no
// processor time. Handles what it finds.
void waitForEvent(long long deadlineNs, bool keys = true);

// Until no source's output waits (keys stay in the console meanwhile).
// True when some output had not been taken yet.
bool awaitOutputTaken();

// For a caller that tests for input with nothing else to do: returns at
// once when input waits; a source that can bring none any more ends the
// program; otherwise waits for whatever comes.
void waitForInput();
