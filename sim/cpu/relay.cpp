#include "sim/cpu/relay.h"

#include <algorithm>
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
// The monitor's banner comes within some 40 ms of the CPU's time.
constexpr long long firstWordsWaitUs = 2000000;
// After a byte goes to the CPU's serial port, the next slice waits until the
// simulator has read it, and at least this long (the pty hands it over a
// moment later): given the slice first, it would run it without the byte,
// as it looks at its console first.
constexpr long long byteTakenUs = 200;
constexpr long long byteTakenRecheckUs = 100;
// SCON's receiver enable.
constexpr unsigned char receiverOn = 0x10;

} // namespace

Relay::Relay(Link& link, const SimulatorSettings& cpu, sim::ByteLog& log, const RelaySettings& settings)
    : link_(link), cpuSettings_(cpu), log_(log), settings_(settings), tell_("cpuboard", settings.quiet),
      pcEnd_(link, log, tell_), lamps_(log, settings.keys && isatty(STDOUT_FILENO))
{
}

bool Relay::startCpu(std::string& error)
{
    steps_.reset();
    cpu_ = Simulator::start(cpuSettings_, error);
    if (!cpu_)
        return false;
    steps_ = std::make_unique<CpuSteps>(*cpu_);
    long long now = sim::monotonicUs();
    pacer_.start(now);
    state_ = CpuState();
    fedAtClocks_ = -1;
    fedAtUs_ = -1;
    fedThisSlice_ = false;
    lamps_.seen(state_.p1, now, now);
    return true;
}

bool Relay::start(std::string& error)
{
    pcEnd_.watchLineSettings();
    if (!startCpu(error))
        return false;
    tell_("CPU started (simulator pid " + std::to_string(cpu_->pid()) + ", flow control "
        + (cpuSettings_.flowControl ? "on" : "off") + ")");
    // The monitor's first words are on the line before anyone is told where
    // it is, as with boardsim: a program that opens the line then finds them
    // there (or flushes them), rather than have them come in the middle of
    // its own start.
    long long end = sim::monotonicUs() + firstWordsWaitUs;
    while (toFarEnd_.find('=') == std::string::npos && sim::monotonicUs() < end) {
        if (!serviceCpu(sim::monotonicUs()))
            break;
        long long wake = nextWakeUs();
        long long left = wake < 0 ? 10000 : std::max(0LL, wake - sim::monotonicUs());
        pollfd p[2] = {{cpu_->uart(), POLLIN, 0}, {cpu_->console(), POLLIN, 0}};
        if (poll(p, 2, int(std::min(left, 10000LL) / 1000)) < 0 && errno != EINTR)
            break;
        if ((p[0].revents && !readUart()) || (p[1].revents && !readConsole(sim::monotonicUs())))
            break;
    }
    writeFarEnd();
    return true;
}

bool Relay::restart(const std::string& why)
{
    // Whatever either side had not yet taken belongs to the CPU that goes.
    steps_.reset();
    cpu_.reset();
    toCpu_.clear();
    toFarEnd_.clear();
    ++resets_;
    std::string error;
    if (!startCpu(error)) {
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

bool Relay::byteFits() const
{
    if (toCpu_.empty())
        return false;
    // With flow control the UART takes a byte once the firmware has read the
    // last; without, as a real one, one a byte's time apart while its
    // receiver is on. Either way never more than it can take at once, or the
    // simulator would go round and round with a byte it cannot place.
    if (cpuSettings_.flowControl)
        return state_.ableReceive;
    return (state_.scon & receiverOn)
        && (fedAtClocks_ < 0 || pacer_.simulatedClocks() - fedAtClocks_ >= pacer_.byteClocks());
}

bool Relay::serviceCpu(long long nowUs)
{
    if (!cpu_ || steps_->running())
        return true;
    if (byteFits()) {
        pacer_.wake(nowUs);
        std::string one = toCpu_.substr(0, 1);
        if (!sim::writeSome(cpu_->uart(), one)) {
            tell_(std::string("cannot write to the CPU's serial port: ") + std::strerror(errno));
            return false;
        }
        if (one.empty()) {
            toCpu_.erase(0, 1);
            state_.ableReceive = false;
            fedAtClocks_ = pacer_.simulatedClocks();
            fedAtUs_ = nowUs;
            fedThisSlice_ = true;
        }
    }
    long long due = cpuDueUs();
    if (due < 0 || nowUs < due)
        return true;
    bool byteWaiting = fedThisSlice_ || byteFits();
    pacer_.byteGiven(fedThisSlice_);
    fedThisSlice_ = false;
    if (steps_->run(pacer_.instructions(byteWaiting)))
        return true;
    tell_(std::string("cannot write to the simulator's console: ") + std::strerror(errno));
    return false;
}

long long Relay::cpuDueUs() const
{
    if (!cpu_ || steps_->running())
        return -1;
    long long due = pacer_.dueUs(fedThisSlice_ || byteFits());
    if (due >= 0 && fedThisSlice_) {
        due = std::max(due, fedAtUs_ + byteTakenUs);
        if (cpu_->uartUnread() > 0)
            due = std::max(due, sim::monotonicUs() + byteTakenRecheckUs);
    }
    return due;
}

long long Relay::nextWakeUs() const
{
    long long cpuDue = cpuDueUs();
    long long lamps = lamps_.redrawDueUs();
    if (cpuDue < 0 || (lamps >= 0 && lamps < cpuDue))
        return lamps;
    return cpuDue;
}

bool Relay::readConsole(long long nowUs)
{
    std::string words;
    bool open = cpu_->readConsole(words);
    if (steps_->take(words, state_)) {
        pacer_.sliceDone(state_, nowUs);
        lamps_.seen(state_.p1, std::min(nowUs, pacer_.wallUsOfNow()), nowUs);
    }
    return open;
}

bool Relay::writeFarEnd()
{
    if (sim::writeSome(link_.fd(), toFarEnd_))
        return true;
    tell_(std::string("cannot write to the line: ") + std::strerror(errno));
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

bool Relay::simulatorEnded()
{
    std::string how = cpu_->ended();
    for (int i = 0; how.empty() && i < 100; ++i) {
        poll(nullptr, 0, 10);
        how = cpu_->ended();
    }
    tell_("the CPU's simulator ended by itself (" + (how.empty() ? "closed its console" : how) + ")");
    return false;
}

int Relay::run(const sigset_t& waitMask)
{
    bool watchStdin = settings_.stdinQuit || settings_.keys;
    lamps_.startDrawing();
    while (!sim::stopRequested()) {
        if (!writeFarEnd() || !serviceCpu(sim::monotonicUs()))
            return 1;
        long long wake = nextWakeUs();
        long long atMostUs = wake < 0 ? -1 : std::max(0LL, wake - sim::monotonicUs());
        pollfd fds[4] = {
            {link_.fd(), short((toCpu_.size() < heldAtMost ? POLLIN : 0) | (toFarEnd_.empty() ? 0 : POLLOUT)), 0},
            {cpu_->uart(), short(toFarEnd_.size() < heldAtMost ? POLLIN : 0), 0},
            {cpu_->console(), POLLIN, 0},
            {STDIN_FILENO, POLLIN, 0},
        };
        PcEnd::Wait waited = pcEnd_.wait(fds, watchStdin ? 4 : 3, waitMask, atMostUs);
        if (waited == PcEnd::Wait::interrupted)
            continue;
        if (waited == PcEnd::Wait::failed)
            return 1;
        long long now = sim::monotonicUs();
        if (fds[2].revents && !readConsole(now)) {
            simulatorEnded();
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
        lamps_.redrawIfDue(sim::monotonicUs());
        restartIfSetUp();
        if (!cpu_)
            return 1;
    }
    tell_("signal, quitting");
    return 0;
}
