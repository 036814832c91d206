#pragma once
#include <string>

class Simulator;

// What the CPU was found in at the end of a slice.
struct CpuState {
    long long clocks = 0; // simulated in the slice (oscillator clocks)
    long instructions = 0; // steps it ran: instructions, or machine cycles in idle mode
    unsigned pc = 0;
    bool idle = false;   // PCON.IDL: waiting for an interrupt
    bool smod = false;   // PCON.SMOD: the serial port at twice the rate
    bool ableReceive = true; // the UART may take the next byte (the firmware read the last)
    unsigned char th1 = 0xFD;
    unsigned char scon = 0;
    unsigned char p1 = 0xFF;
};

// Runs the simulator in slices through its console: "step N" runs N
// instructions and answers with the clocks it simulated and where it
// stopped; an expression then reads the registers the board watches.
class CpuSteps {
public:
    explicit CpuSteps(Simulator& cpu) : cpu_(cpu) {}

    // Sends a slice of `instructions`; false when the console cannot be written.
    bool run(long instructions);
    bool running() const { return running_; }
    // Takes what the console said; true once the slice's answer is whole,
    // with `state` filled.
    bool take(const std::string& words, CpuState& state);

private:
    bool parse(CpuState& state);

    Simulator& cpu_;
    std::string heard_;
    long asked_ = 0;
    bool running_ = false;
};
