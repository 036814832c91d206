#pragma once
#include <csignal>
#include <memory>
#include <string>

#include "sim/board/pc_end.h"
#include "sim/board/link.h"
#include "sim/board/teller.h"
#include "sim/common/byte_log.h"
#include "sim/cpu/cpu_steps.h"
#include "sim/cpu/pacer.h"
#include "sim/cpu/port_lamps.h"
#include "sim/cpu/simulator.h"

struct RelaySettings {
    bool quiet = false;
    bool keys = false; // standard input is the board's own terminal: r resets, the lamps show
    bool stdinQuit = false;
};

// The board's one loop: bytes from the far end go to the CPU's serial port
// (and the log), what the CPU sends goes back. The CPU runs in slices held
// to the wall clock (Pacer), and takes a byte from the far end between two
// of them when its UART can. The CPU starts again (a fresh simulator) when
// the far end sets the line up and then sends nothing for a moment, as a
// real board resets when the port is opened, and on the key r.
class Relay {
public:
    Relay(Link& link, const SimulatorSettings& cpu, sim::ByteLog& log, const RelaySettings& settings);

    // The first start of the CPU, until the monitor's first words are out;
    // false with `error` filled.
    bool start(std::string& error);
    // Until a stop signal, the end of standard input (when asked), the peer
    // closing a TCP link or the simulator ending by itself. The exit status.
    int run(const sigset_t& waitMask);
    // The simulator now running, for messages.
    pid_t cpuPid() const { return cpu_ ? cpu_->pid() : -1; }

private:
    bool startCpu(std::string& error);
    bool restart(const std::string& why);
    void restartIfSetUp();
    // Gives the CPU a byte when its UART can take one, and starts the next
    // slice when it is due; false when the simulator cannot be told.
    bool serviceCpu(long long nowUs);
    bool byteFits() const;
    // When the next slice is due: -1 while one runs or the CPU waits for a byte.
    long long cpuDueUs() const;
    // When the loop must look again without anything to read: -1 for never.
    long long nextWakeUs() const;
    // False once the simulator has ended.
    bool readConsole(long long nowUs);
    // Each false when the board cannot go on.
    bool writeFarEnd();
    bool readUart();
    bool simulatorEnded();

    Link& link_;
    SimulatorSettings cpuSettings_;
    sim::ByteLog& log_;
    RelaySettings settings_;
    Teller tell_;
    PcEnd pcEnd_;
    std::unique_ptr<Simulator> cpu_;
    std::unique_ptr<CpuSteps> steps_;
    Pacer pacer_;
    CpuState state_;
    PortLamps lamps_;
    long long fedAtClocks_ = -1; // the CPU's time when it was last given a byte
    long long fedAtUs_ = -1;
    bool fedThisSlice_ = false;
    std::string toCpu_;
    std::string toFarEnd_;
    int resets_ = 0;
};
