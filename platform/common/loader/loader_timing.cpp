#include "platform/common/loader/loader_timing.h"

#include "platform/common/loader/loader_defaults.h"

namespace {

const long long msNs = 1000000LL;
const long long noticeAfterNs = promptNoticeAfterMs * msNs;

} // namespace

void LoaderTiming::begin(Step step, long long nowNs)
{
    step_ = step;
    stepStartNs_ = lastByteNs_ = nowNs;
}

void LoaderTiming::promptWaitBegins(long long nowNs, bool notice)
{
    begin(Step::prompt, nowNs);
    noticePending_ = notice;
}

void LoaderTiming::terminalStepBegins(long long nowNs)
{
    begin(Step::terminal, nowNs);
    noticePending_ = false;
}

void LoaderTiming::boardByteCame(long long nowNs)
{
    lastByteNs_ = nowNs;
}

LoaderTiming::Due LoaderTiming::check(long long nowNs, long long boundMs, long long& wakeNs)
{
    wakeNs = -1;
    if (step_ == Step::other)
        return Due::nothing;
    if (boundMs >= 0) {
        bool fromStart = step_ == Step::prompt || promptRanOut_;
        long long endNs = (fromStart ? stepStartNs_ : lastByteNs_) + boundMs * msNs;
        if (nowNs >= endNs) {
            Due due = step_ == Step::prompt ? Due::promptRanOut : Due::terminalRanOut;
            if (step_ == Step::prompt)
                promptRanOut_ = true;
            step_ = Step::other;
            return due;
        }
        wakeNs = endNs;
    }
    if (noticePending_) {
        long long atNs = lastByteNs_ + noticeAfterNs;
        if (nowNs >= atNs) {
            noticePending_ = false;
            return Due::notice;
        }
        if (wakeNs < 0 || atNs < wakeNs)
            wakeNs = atNs;
    }
    return Due::nothing;
}
