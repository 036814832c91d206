#pragma once
#include <memory>
#include <string>

#include "tests/harness/program.h"
#include "tests/harness/temp_dir.h"

namespace nettest {

// Debian's ser2net sharing one serial device (a simulated peer's pty) on a
// loopback port, with a configuration of the test's own.
class Ser2netProcess {
public:
    enum class Kind {
        rfc2217, // telnet with the COM port option: the client sets the line
                 // (19200 8N1 until it does)
        raw,     // raw TCP: the line is at 9600 8N1
    };

    Ser2netProcess(const std::string& device, Kind kind);

    int port() const { return port_; }
    // The setting for COMn: "rfc2217://127.0.0.1:N" or "tcp://127.0.0.1:N".
    std::string address() const;
    // Ends it at once, as a crash or a pulled network cable would.
    void kill();
    const std::string& errors() { return process_->errors(); }

private:
    harness::TempDir dir_;
    Kind kind_;
    int port_ = 0;
    std::unique_ptr<harness::Process> process_;
};

} // namespace nettest
