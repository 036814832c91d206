#include "platform/common/loader/transfer_progress.h"

#include <stdio.h>

namespace {

// The loader sends a byte every 10 ms: the time a file takes follows.
const long long msPerByte = 10;
// A line kept in place is redrawn at most this often.
const long long redrawEveryNs = 200 * 1000000LL;

bool asked = false;

// "0.1 s", "55 s", "9 min 05 s": to a tenth where that still tells.
std::string secondsText(long long ms)
{
    char buf[32];
    long long s = (ms + 999) / 1000;
    if (ms < 10000)
        snprintf(buf, sizeof buf, "%.1f s", ms / 1000.0);
    else if (s < 60)
        snprintf(buf, sizeof buf, "%lld s", s);
    else
        snprintf(buf, sizeof buf, "%lld min %02lld s", s / 60, s % 60);
    return buf;
}

} // namespace

ProgressForm progressFormFor(bool outputTerminal, bool errorsTerminal, bool asked)
{
    if (!errorsTerminal)
        return asked ? ProgressForm::tenths : ProgressForm::none;
    return outputTerminal ? ProgressForm::opening : ProgressForm::inPlace;
}

void setProgressAsked()
{
    asked = true;
}

bool progressAsked()
{
    return asked;
}

void TransferProgress::begin(ProgressForm form, const std::string& name, long total, long long nowNs)
{
    form_ = total > 0 ? form : ProgressForm::none;
    name_ = name;
    total_ = total;
    lastShownNs_ = nowNs - redrawEveryNs;
}

// "mine.hex: 540 of 5400 bytes, 10%, 49 s left"
std::string TransferProgress::status(long sent) const
{
    char buf[96];
    snprintf(buf, sizeof buf, ": %ld of %ld bytes, %ld%%, %s left", sent, total_, sent * 100 / total_,
        secondsText((total_ - sent) * msPerByte).c_str());
    return name_ + buf;
}

std::string TransferProgress::sentSoFar(long sent, long long nowNs)
{
    if (!running())
        return "";
    if (sent > total_)
        sent = total_;
    switch (form_) {
    case ProgressForm::opening: {
        form_ = ProgressForm::none;
        char buf[64];
        snprintf(buf, sizeof buf, ": %ld bytes, %s at 10 ms a byte\n", total_, secondsText(total_ * msPerByte).c_str());
        return name_ + buf;
    }
    case ProgressForm::tenths: {
        int tenths = (int)(sent * 10 / total_);
        if (tenths <= tenthsShown_)
            return "";
        tenthsShown_ = tenths;
        if (sent == total_)
            ended_ = true;
        return status(sent) + "\n";
    }
    case ProgressForm::inPlace: {
        if (sent < total_ && nowNs - lastShownNs_ < redrawEveryNs)
            return "";
        lastShownNs_ = nowNs;
        std::string line = status(sent);
        std::string shown = "\r" + line;
        if (line.size() < shownLength_)
            shown += std::string(shownLength_ - line.size(), ' ');
        shownLength_ = line.size();
        if (sent == total_) {
            ended_ = true;
            shown += "\n";
        }
        return shown;
    }
    case ProgressForm::none: break;
    }
    return "";
}

std::string TransferProgress::ended()
{
    bool wasInPlace = running() && form_ == ProgressForm::inPlace && shownLength_ > 0;
    ended_ = true;
    return wasInPlace ? "\n" : "";
}
