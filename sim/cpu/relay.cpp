#include "sim/cpu/relay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "sim/common/monotonic_clock.h"
#include "sim/common/stop_signals.h"

namespace {

// A program sets its line up in a few steps (open, raw, speed, a flush):
// the CPU starts again once they are over, not once per step.
constexpr long long setUpSettleUs = 50000;
// Held for either side at most; beyond it the board stops reading from the
// other, so a side that does not read holds the other back instead of
// filling the board's memory.
constexpr size_t heldAtMost = 65536;
// The monitor's banner comes within some 40 ms of the simulator's start.
constexpr long long firstWordsWaitMs = 2000;

} // namespace

Relay::Relay(Link& link, const SimulatorSettings& cpu, sim::ByteLog& log, const RelaySettings& settings)
    : link_(link), cpuSettings_(cpu), log_(log), settings_(settings)
{
}

void Relay::tell(const std::string& text)
{
    if (!settings_.quiet)
        std::fprintf(stderr, "cpuboard: %s\n", text.c_str());
}

void Relay::watchLineSettings()
{
    std::string now = link_.lineSettings();
    if (now == lineSettings_)
        return;
    tell(lineSettings_.empty() ? "line settings at start " + now : "the far end set the line to " + now);
    lineSettings_ = now;
    log_.remark("line " + now);
}

bool Relay::start(std::string& error)
{
    watchLineSettings();
    cpu_ = Simulator::start(cpuSettings_, error);
    if (!cpu_)
        return false;
    tell("CPU started (simulator pid " + std::to_string(cpu_->pid()) + ", flow control "
        + (cpuSettings_.flowControl ? "on" : "off") + ")");
    // The monitor's first words are on the line before anyone is told where
    // it is, as with boardsim: a program that opens the line then finds them
    // there (or flushes them), rather than have them come in the middle of
    // its own start.
    long long end = sim::monotonicMs() + firstWordsWaitMs;
    while (toFarEnd_.find('=') == std::string::npos && sim::monotonicMs() < end) {
        pollfd p {cpu_->uart(), POLLIN, 0};
        if (poll(&p, 1, 10) > 0 && !readUart())
            break;
    }
    writeFarEnd();
    return true;
}

bool Relay::restart(const std::string& why)
{
    // Whatever either side had not yet taken belongs to the CPU that goes.
    cpu_.reset();
    toCpu_.clear();
    toFarEnd_.clear();
    ++resets_;
    std::string error;
    cpu_ = Simulator::start(cpuSettings_, error);
    if (!cpu_) {
        tell(why + ": reset failed: " + error);
        return false;
    }
    tell(why + ": reset (simulator pid " + std::to_string(cpu_->pid()) + ")");
    log_.remark("reset: " + why);
    return true;
}

void Relay::restartIfSetUp()
{
    long long now = sim::monotonicUs();
    if (restartDueUs_ < 0 || now < restartDueUs_)
        return;
    restartDueUs_ = -1;
    if (lastByteAtUs_ >= setUpAtUs_)
        return; // the far end went on at once: it had what it needed
    restart("the far end set the line up");
}

bool Relay::readFarEnd(int& status)
{
    unsigned char buf[256];
    LinkRead r = link_.read(buf, sizeof buf);
    switch (r.outcome) {
    case LinkRead::closed:
        tell("the far end closed the line");
        status = 0;
        return false;
    case LinkRead::failed:
        tell(std::string("cannot read the line: ") + std::strerror(r.error));
        status = 1;
        return false;
    case LinkRead::nothing:
    case LinkRead::bytes:
        break;
    }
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
    toCpu_.append(reinterpret_cast<const char*>(buf), r.count);
    return true;
}

namespace {

// Writes what it can of `pending` to a non-blocking `fd`; false when the
// write fails for good.
bool writeSome(int fd, std::string& pending)
{
    while (!pending.empty()) {
        ssize_t n = write(fd, pending.data(), pending.size());
        if (n > 0) {
            pending.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
    return true;
}

} // namespace

bool Relay::writeFarEnd()
{
    if (writeSome(link_.fd(), toFarEnd_))
        return true;
    tell(std::string("cannot write to the line: ") + std::strerror(errno));
    return false;
}

bool Relay::writeUart()
{
    if (writeSome(cpu_->uart(), toCpu_))
        return true;
    tell(std::string("cannot write to the CPU's serial port: ") + std::strerror(errno));
    return false;
}

bool Relay::readUart()
{
    char buf[512];
    ssize_t n = read(cpu_->uart(), buf, sizeof buf);
    if (n > 0)
        toFarEnd_.append(buf, size_t(n));
    else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        tell(std::string("cannot read the CPU's serial port: ") + std::strerror(errno));
        return false;
    }
    return true;
}

bool Relay::readKeys()
{
    char buf[64];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        return false;
    for (ssize_t i = 0; i < n && settings_.keys; ++i)
        if (buf[i] == 'r' || buf[i] == 'R')
            restart("reset key");
    return true;
}

int Relay::pollTimeoutMs() const
{
    if (restartDueUs_ < 0)
        return -1;
    long long left = restartDueUs_ - sim::monotonicUs();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

int Relay::run(const sigset_t& waitMask)
{
    bool watchStdin = settings_.stdinQuit || settings_.keys;
    while (!sim::stopRequested()) {
        if (!writeUart() || !writeFarEnd())
            return 1;
        pollfd fds[4] = {
            {link_.fd(), short((toCpu_.size() < heldAtMost ? POLLIN : 0) | (toFarEnd_.empty() ? 0 : POLLOUT)), 0},
            {cpu_->uart(), short((toFarEnd_.size() < heldAtMost ? POLLIN : 0) | (toCpu_.empty() ? 0 : POLLOUT)), 0},
            {cpu_->console(), POLLIN, 0},
            {STDIN_FILENO, POLLIN, 0},
        };
        int timeoutMs = pollTimeoutMs();
        timespec timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        int rc = ppoll(fds, watchStdin ? 4 : 3, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            tell(std::string("cannot wait for the line: ") + std::strerror(errno));
            return 1;
        }
        if (fds[2].revents && !cpu_->readConsole()) {
            std::string how = cpu_->ended();
            for (int i = 0; how.empty() && i < 100; ++i) {
                poll(nullptr, 0, 10);
                how = cpu_->ended();
            }
            tell("the CPU's simulator ended by itself (" + (how.empty() ? "closed its console" : how) + ")");
            return 1;
        }
        if (fds[0].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) {
            int status = 0;
            if (!readFarEnd(status))
                return status;
        }
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !readUart())
            return 1;
        if (watchStdin && fds[3].revents && !readKeys()) {
            if (settings_.stdinQuit) {
                tell("end of standard input, quitting");
                return 0;
            }
            watchStdin = false;
        }
        if (!cpu_) // a reset that could not start the CPU again
            return 1;
        restartIfSetUp();
        if (!cpu_)
            return 1;
    }
    tell("signal, quitting");
    return 0;
}
