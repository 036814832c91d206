#pragma once

// One thing the waits watch: the keyboard, a port's line. It says before
// each wait which descriptor it watches and for what, and handles what the
// wait found; the wait knows nothing else of it.
class WaitSource {
public:
    // The descriptor and poll events to watch in this wait; false to sit it
    // out. `takesKeys`: whether the wait takes keys.
    virtual bool watch(bool takesKeys, int& fd, short& events) = 0;
    // When the wait must end for this source's sake (monotonic ns); -1 for
    // no limit.
    virtual long long decisionNs(bool takesKeys)
    {
        (void)takesKeys;
        return -1;
    }
    // What the wait found on the descriptor (0: nothing).
    virtual void fired(short revents) = 0;
    // Handled before a signal is acted on: what a line brought or lost
    // before the signal still counts.
    virtual bool beforeSignals() const { return false; }
    // Input it brought waits to be taken.
    virtual bool holdsInput() { return false; }
    // No input can come from it any more and none waits: ends the program as
    // it must. Returns otherwise.
    virtual void endIfExhausted() {}
    // Output it handed on that the far end has not confirmed yet: when to
    // look again (monotonic ns), no event telling of it; -1 when none waits.
    virtual long long outputRecheckNs() { return -1; }

protected:
    ~WaitSource() = default;
};

// Every wait from now on watches `source`, which lives as long as the
// program (at most twelve).
void waitWatch(WaitSource& source);

// Blocks until something a program could notice may have changed: a byte
// arriving on any open line where none is known to wait, a key (unless
// `keys` is false: a key then waits in standard input for the next key
// test), a signal, a line failing, or the deadline (monotonic ns; -1 for
// none). The sources handle what they find: read keys, report failed lines;
// signals are acted on.
void waitForEvent(long long deadlineNs, bool keys = true);

// For a caller that tests for input with nothing else to do: returns at
// once when input waits; a source that can bring none any more ends the
// program; otherwise waits for whatever comes.
void waitForInput();

// Waits until every source's output is confirmed (outputRecheckNs), keys
// left in standard input meanwhile; at once where none waits. True when
// some output was not confirmed yet.
bool waitForOutputConfirmed();

// The next wait ends by `deadlineNs` (monotonic ns) at the latest, whatever
// it waits for; -1 takes that back. It holds for one wait only, so a time
// nobody asks about any more cannot make later waits spin.
void wakeBy(long long deadlineNs);
