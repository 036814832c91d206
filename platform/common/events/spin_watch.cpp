#include "platform/common/events/spin_watch.h"

bool EmptyTests::spinning(unsigned long activity)
{
    if (activity != seen_) {
        seen_ = activity;
        repeats_ = 0;
        return false;
    }
    return ++repeats_ >= spinReads;
}
