#pragma once
#include "platform/common/events/progress.h"
#include "platform/common/events/spin_watch.h"

// What `kbhit` answers once the backend has taken in what input it has: 1
// for a key; else 0, but a caller that tests again and again with nothing
// else done between sleeps until a key can have come, and after the
// keyboard's end, when none can, the program ends. The input, its end and
// the sleep are the backend's.
class KeyTests {
public:
    // `ended()`: no key can come any more; `sleepAndLook()`: sleeps until a
    // key can have come, and whether one has.
    template <class Ended, class SleepAndLook>
    int answer(bool hasKey, Ended ended, SleepAndLook sleepAndLook);

private:
    EmptyTests empty_;
};

// A program needs a key that can never come: a word and status 1.
[[noreturn]] void keyboardEndedExit();

template <class Ended, class SleepAndLook>
int KeyTests::answer(bool hasKey, Ended ended, SleepAndLook sleepAndLook)
{
    if (!hasKey) {
        if (!empty_.spinning(activityCount()))
            return 0;
        if (ended())
            keyboardEndedExit();
        if (!sleepAndLook())
            return 0;
    }
    progressMade(); // the caller is about to act on the key
    return 1;
}
