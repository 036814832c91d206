#pragma once

// A caller that reads the same port status again and again, with nothing
// done between, is spinning on it: from the third such read on, its
// backend sleeps until the status can have changed before it answers; so
// too for a test that finds nothing (no key, a port that is not there). The
// sleep itself is the backend's; these only count.

// The status reads of one port.
class StatusReads {
public:
    // The answer to a read that found `status`: as found, or when the caller
    // spins on it, what `sleepAndReadAgain()` returns.
    template <class SleepAndReadAgain>
    int answer(int status, SleepAndReadAgain sleepAndReadAgain)
    {
        if (status == last_ && ++repeats_ >= spinReads) {
            int after = sleepAndReadAgain();
            if (after != status)
                repeats_ = 0;
            status = after;
        } else if (status != last_) {
            repeats_ = 0;
        }
        last_ = status;
        return status;
    }

    // The last answer, -1 when the caller has moved on since.
    int last() const { return last_; }

    // The caller moved on: the next read answers at once.
    void forget() { last_ = -1; }

private:
    static const int spinReads = 2;
    int last_ = -1;
    int repeats_ = 0;
};

// The tests of one kind that find nothing: for a key, or of a port that is
// not there.
class EmptyTests {
public:
    // A test, `activity` counting what the program did otherwise (what
    // counts is the backend's): whether the caller spins on such tests and
    // should sleep until one can find something.
    bool spinning(unsigned long activity);

private:
    static const int spinReads = 2;
    unsigned long seen_ = ~0UL;
    int repeats_ = 0;
};
