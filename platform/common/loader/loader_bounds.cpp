#include "platform/common/loader/loader_bounds.h"

namespace {

long long promptWaitMs = defaultPromptWaitMs;
long long quietEndMs = defaultQuietEndMs;
bool promptWaitGiven = false;
bool quietEndGiven = false;
long long runMs = -1;

} // namespace

void setPromptWait(long long ms)
{
    promptWaitMs = ms;
    promptWaitGiven = true;
}

void setQuietEnd(long long ms)
{
    quietEndMs = ms;
    quietEndGiven = true;
}

long long promptWaitBoundMs(bool keyboardEnded)
{
    return promptWaitGiven || keyboardEnded ? promptWaitMs : -1;
}

long long quietEndBoundMs(bool keyboardEnded)
{
    return quietEndGiven || keyboardEnded ? quietEndMs : -1;
}

void setRunBound(long long ms)
{
    runMs = ms;
}

long long runBoundMs()
{
    return runMs;
}
