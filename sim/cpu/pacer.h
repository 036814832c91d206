#pragma once
#include "sim/cpu/cpu_steps.h"

// Holds the simulated CPU to the wall clock: the simulator runs a slice of
// a few milliseconds of the CPU's time far faster than the board would, so
// each slice is started when the wall clock has caught up with the one
// before. While the monitor waits for a byte in idle mode nothing can
// happen until one comes: no slice runs, and the clock picks up from the
// wall clock when it comes.
class Pacer {
public:
    static constexpr long long clocksPerSecond = 11059200; // the board's crystal

    // The CPU at its reset, at `nowUs` on the monotonic clock.
    void start(long long nowUs);
    // When the next slice is due (monotonic microseconds); -1 while the CPU
    // waits for a byte. `byteWaiting`: a byte for the CPU is at hand, so the
    // slice may start early, for a prompt answer.
    long long dueUs(bool byteWaiting) const;
    // How many steps the next slice is: `byteWaiting` makes it one byte's
    // time of the serial port, so that the next can follow.
    long instructions(bool byteWaiting) const;
    // Whether the CPU was given a byte before the slice now starting.
    void byteGiven(bool given) { byteGiven_ = given; }
    void sliceDone(const CpuState& state, long long nowUs);
    // A byte for a CPU that waits for one: it runs on from now.
    void wake(long long nowUs);
    bool waiting() const { return waiting_; }
    // The simulated time now reached, as a time on the monotonic clock.
    long long wallUsOfNow() const;
    long long simulatedClocks() const { return clocks_; }
    // Clocks of one byte (10 bits) on the serial port, from timer 1's reload.
    long long byteClocks() const;

private:
    long long clocks_ = 0;
    long long originUs_ = 0; // the monotonic time of clock 0
    double clocksPerStep_ = 24;
    CpuState last_;
    bool waiting_ = false;
    bool byteGiven_ = false;
};
