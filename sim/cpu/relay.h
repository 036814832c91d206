#pragma once
#include <csignal>
#include <memory>
#include <string>

#include "sim/board/pc_end.h"
#include "sim/board/link.h"
#include "sim/board/teller.h"
#include "sim/common/byte_log.h"
#include "sim/cpu/simulator.h"

struct RelaySettings {
    bool quiet = false;
    bool keys = false; // standard input is the board's own terminal: r resets
    bool stdinQuit = false;
};

// The board's one loop: bytes from the far end go to the CPU's serial port
// (and the log), what the CPU sends goes back. The CPU starts again (a fresh
// simulator) when the far end sets the line up and then sends nothing for a
// moment, as a real board resets when the port is opened, and on the key r.
class Relay {
public:
    Relay(Link& link, const SimulatorSettings& cpu, sim::ByteLog& log, const RelaySettings& settings);

    // The first start of the CPU; false with `error` filled.
    bool start(std::string& error);
    // Until a stop signal, the end of standard input (when asked), the peer
    // closing a TCP link or the simulator ending by itself. The exit status.
    int run(const sigset_t& waitMask);
    // The simulator now running, for messages.
    pid_t cpuPid() const { return cpu_ ? cpu_->pid() : -1; }

private:
    bool restart(const std::string& why);
    void restartIfSetUp();
    // Each false when the board cannot go on.
    bool writeFarEnd();
    bool readUart();
    bool writeUart();

    Link& link_;
    SimulatorSettings cpuSettings_;
    sim::ByteLog& log_;
    RelaySettings settings_;
    Teller tell_;
    PcEnd pcEnd_;
    std::unique_ptr<Simulator> cpu_;
    std::string toCpu_;
    std::string toFarEnd_;
    int resets_ = 0;
};
