#include "sim/cpu/pacer.h"

#include <algorithm>

namespace {

// A slice of the CPU's time: short enough that the CPU is never far ahead
// of the wall clock, long enough that the simulator's answer to each (some
// 100 us of the host) costs little.
constexpr long long sliceUs = 10000;
// A byte at hand may start the next slice this much early, so that it is
// taken and answered within a few milliseconds.
constexpr long long earlyForByteUs = 5000;
// Behind the wall clock by more than this (a host that did not keep up),
// the CPU does not race to make it up: it goes on from now.
constexpr long long lagAtMostUs = 200000;
// The monitor is the code below 2000; idle there means it waits for a byte.
constexpr unsigned monitorEnd = 0x2000;
constexpr long long machineCycle = 12; // clocks

long long usOf(long long clocks) { return clocks * 1000000 / Pacer::clocksPerSecond; }

} // namespace

void Pacer::start(long long nowUs)
{
    *this = Pacer();
    originUs_ = nowUs;
}

long long Pacer::wallUsOfNow() const { return originUs_ + usOf(clocks_); }

long long Pacer::byteClocks() const
{
    // Timer 1 in auto-reload mode: it overflows every 256 - TH1 machine
    // cycles of 12 clocks; 32 overflows a bit, 16 with SMOD.
    long long reload = 256 - last_.th1;
    return 10 * 12 * reload * (last_.smod ? 16 : 32);
}

long long Pacer::dueUs(bool byteWaiting) const
{
    if (waiting_ && !byteWaiting)
        return -1;
    // The next slice starts when the wall clock has reached the end of the
    // last; a byte at hand may start it early.
    return wallUsOfNow() - (byteWaiting ? earlyForByteUs : 0);
}

long Pacer::instructions(bool byteWaiting) const
{
    long long sliceClocks = sliceUs * clocksPerSecond / 1000000;
    if (!byteWaiting)
        return std::max(1L, long(sliceClocks / clocksPerStep_));
    // At least a byte's time even if every step is a machine cycle (as in
    // idle mode), so that the byte given is in when the slice ends.
    return long(std::min(byteClocks() * 11 / 10, sliceClocks) / machineCycle);
}

void Pacer::sliceDone(const CpuState& state, long long nowUs)
{
    clocks_ += state.clocks;
    if (state.instructions > 0 && state.clocks > 0)
        clocksPerStep_ = 0.7 * clocksPerStep_ + 0.3 * (double(state.clocks) / double(state.instructions));
    last_ = state;
    // Waiting for the next byte, having read the last it was given; not
    // yet after the slice that had a byte, in case that byte only reached
    // the UART after it.
    waiting_ = state.idle && state.pc < monitorEnd && state.ableReceive && !byteGiven_;
    if (nowUs - wallUsOfNow() > lagAtMostUs)
        originUs_ = nowUs - usOf(clocks_);
}

void Pacer::wake(long long nowUs)
{
    if (!waiting_)
        return;
    waiting_ = false;
    // Nothing ran while it waited, and nothing it can see tells the time
    // that passed: its clock goes on from the wall clock's now.
    originUs_ = std::max(originUs_, nowUs - usOf(clocks_));
}
