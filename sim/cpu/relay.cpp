#include "sim/cpu/relay.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "sim/board/key_terminal.h"
#include "sim/common/monotonic_clock.h"
#include "sim/common/stop_signals.h"
#include "sim/common/write_all.h"

namespace {

// Held for either side at most; beyond it the board stops reading from the
// other, so a side that does not read holds the other back instead of
// filling the board's memory.
constexpr size_t heldAtMost = 65536;
// The monitor's banner comes within some 40 ms of the simulator's start.
constexpr long long firstWordsWaitMs = 2000;

} // namespace

Relay::Relay(Link& link, const SimulatorSettings& cpu, sim::ByteLog& log, const RelaySettings& settings)
    : link_(link), cpuSettings_(cpu), log_(log), settings_(settings), tell_("cpuboard", settings.quiet),
      pcEnd_(link, log, tell_)
{
}

bool Relay::start(std::string& error)
{
    pcEnd_.watchLineSettings();
    cpu_ = Simulator::start(cpuSettings_, error);
    if (!cpu_)
        return false;
    tell_("CPU started (simulator pid " + std::to_string(cpu_->pid()) + ", flow control "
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
        tell_(why + ": reset failed: " + error);
        return false;
    }
    tell_(why + ": reset (simulator pid " + std::to_string(cpu_->pid()) + ")");
    log_.remark("reset: " + why);
    return true;
}

void Relay::restartIfSetUp()
{
    if (pcEnd_.setUpSettled(sim::monotonicUs()))
        restart("the far end set the line up");
}

bool Relay::writeFarEnd()
{
    if (sim::writeSome(link_.fd(), toFarEnd_))
        return true;
    tell_(std::string("cannot write to the line: ") + std::strerror(errno));
    return false;
}

bool Relay::writeUart()
{
    if (sim::writeSome(cpu_->uart(), toCpu_))
        return true;
    tell_(std::string("cannot write to the CPU's serial port: ") + std::strerror(errno));
    return false;
}

bool Relay::readUart()
{
    char buf[512];
    ssize_t n = read(cpu_->uart(), buf, sizeof buf);
    if (n > 0)
        toFarEnd_.append(buf, size_t(n));
    else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        tell_(std::string("cannot read the CPU's serial port: ") + std::strerror(errno));
        return false;
    }
    return true;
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
        PcEnd::Wait waited = pcEnd_.wait(fds, watchStdin ? 4 : 3, waitMask);
        if (waited == PcEnd::Wait::interrupted)
            continue;
        if (waited == PcEnd::Wait::failed)
            return 1;
        if (fds[2].revents && !cpu_->readConsole()) {
            std::string how = cpu_->ended();
            for (int i = 0; how.empty() && i < 100; ++i) {
                poll(nullptr, 0, 10);
                how = cpu_->ended();
            }
            tell_("the CPU's simulator ended by itself (" + (how.empty() ? "closed its console" : how) + ")");
            return 1;
        }
        if (fds[0].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) {
            int status = 0;
            if (!pcEnd_.read(toCpu_, status))
                return status;
        }
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !readUart())
            return 1;
        if (watchStdin && fds[3].revents
            && !readResetKeys(settings_.keys, [this] { restart("reset key"); })) {
            if (settings_.stdinQuit) {
                tell_("end of standard input, quitting");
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
    tell_("signal, quitting");
    return 0;
}
