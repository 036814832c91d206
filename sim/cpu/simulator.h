#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

#include "sim/common/pty_line.h"

struct SimulatorSettings {
    std::string program = "s51"; // the 8051 simulator, looked up in PATH
    std::string firmware;        // the monitor, an Intel HEX file
    bool flowControl = true;
};

// One run of the 8051 simulator with the monitor: its serial port on a pty
// pair of its own (fresh each run, so that no byte of an earlier run is left
// in it), its command console on a pipe held open here (it ends when its
// console does). It starts stopped and runs only what it is told on its
// console (CpuSteps); it must never outlive the board: it is ended when this
// goes, and the kernel ends it should the board die without a chance to
// tidy up.
class Simulator {
public:
    // Nothing, with `error` filled, when it could not be started.
    static std::unique_ptr<Simulator> start(const SimulatorSettings& settings, std::string& error);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The board's end of the CPU's serial port: non-blocking, both ways.
    int uart() const { return uart_.master(); }
    // Bytes written to its serial port that the simulator has not read yet.
    int uartUnread() const;
    // Readable when the simulator writes anything on its console, and at
    // its end.
    int console() const { return consoleOut_; }
    // Appends what the console has to `into`; false once the simulator has
    // ended.
    bool readConsole(std::string& into);
    // Commands for its console, each ending in a newline; false when they
    // cannot be written.
    bool command(const std::string& lines);
    // The simulator's exit, as text ("exit status 1"); "" while it runs.
    std::string ended();
    pid_t pid() const { return pid_; }

private:
    Simulator() = default;
    void stop();

    sim::PtyLine uart_;
    pid_t pid_ = -1;
    int consoleIn_ = -1;  // its standard input: kept open, or it ends
    int consoleOut_ = -1; // its standard output and error
    int status_ = -1;
    bool reaped_ = false;
};
