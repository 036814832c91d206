#include "platform/common/events/progress.h"

namespace {

unsigned long activity = 0;
void (*listeners[4])() = {};
int listenerCount = 0;

} // namespace

void progressMade()
{
    activity++;
    for (int i = 0; i < listenerCount; i++)
        listeners[i]();
}

void activityNoted()
{
    activity++;
}

unsigned long activityCount()
{
    return activity;
}

void onProgress(void (*listener)())
{
    if (listenerCount < 4)
        listeners[listenerCount++] = listener;
}
