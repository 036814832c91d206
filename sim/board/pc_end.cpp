#include "sim/board/pc_end.h"

#include <cerrno>
#include <cstring>

#include "sim/common/monotonic_clock.h"

namespace {

// A program sets its line up in a few steps (open, raw, speed, maybe a
// flush): the board restarts once they are over, not once per step.
constexpr long long setUpSettleUs = 50000;

} // namespace

PcEnd::PcEnd(Link& link, sim::ByteLog& log, const Teller& tell) : link_(link), log_(log), tell_(tell) {}

void PcEnd::watchLineSettings()
{
    std::string now = link_.lineSettings();
    if (now == lineSettings_)
        return;
    tell_(lineSettings_.empty() ? "line settings at start " + now : "the far end set the line to " + now);
    lineSettings_ = now;
    log_.remark("line " + now);
}

bool PcEnd::read(std::string& into, int& status)
{
    unsigned char buf[256];
    LinkRead r = link_.read(buf, sizeof buf);
    switch (r.outcome) {
    case LinkRead::closed:
        tell_("the far end closed the line");
        status = 0;
        return false;
    case LinkRead::failed:
        tell_(std::string("cannot read the line: ") + std::strerror(r.error));
        status = 1;
        return false;
    case LinkRead::nothing:
    case LinkRead::bytes:
        break;
    }
    // The far end sets its line before it sends, so this is the moment to look.
    watchLineSettings();
    long long at = sim::monotonicUs();
    if (r.farEndSetUp) {
        setUpAtUs_ = at;
        restartDueUs_ = at + setUpSettleUs;
    }
    if (r.count > 0)
        lastByteAtUs_ = at;
    for (size_t i = 0; i < r.count; ++i)
        log_.byte(at, buf[i]);
    into.append(reinterpret_cast<const char*>(buf), r.count);
    return true;
}

bool PcEnd::setUpSettled(long long nowUs)
{
    if (restartDueUs_ < 0 || nowUs < restartDueUs_)
        return false;
    restartDueUs_ = -1;
    // The far end went on at once: it had what it needed.
    return lastByteAtUs_ < setUpAtUs_;
}

long long PcEnd::pollTimeoutUs() const
{
    if (restartDueUs_ < 0)
        return -1;
    long long left = restartDueUs_ - sim::monotonicUs();
    return left <= 0 ? 0 : left;
}

PcEnd::Wait PcEnd::wait(pollfd* fds, nfds_t count, const sigset_t& waitMask, long long atMostUs)
{
    long long timeoutUs = pollTimeoutUs();
    if (atMostUs >= 0 && (timeoutUs < 0 || atMostUs < timeoutUs))
        timeoutUs = atMostUs;
    timespec timeout = {time_t(timeoutUs / 1000000), long(timeoutUs % 1000000) * 1000L};
    if (ppoll(fds, count, timeoutUs < 0 ? nullptr : &timeout, &waitMask) >= 0)
        return Wait::ready;
    if (errno == EINTR)
        return Wait::interrupted;
    tell_(std::string("cannot wait for the line: ") + std::strerror(errno));
    return Wait::failed;
}
