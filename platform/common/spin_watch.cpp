#include "platform/common/spin_watch.h"

bool AbsentPortTests::spinning(unsigned long presentActivity)
{
    if (presentActivity != seen_) {
        seen_ = presentActivity;
        repeats_ = 0;
        return false;
    }
    return ++repeats_ >= spinReads;
}
