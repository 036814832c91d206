#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/dos/child_process.h"
#include "tests/dos/line_peer.h"
#include "tests/harness/line.h"
#include "tests/harness/temp_dir.h"

namespace vmtest {

// A small Linux guest in QEMU that runs the built programs on the kernel's
// own serial drivers. Its 16550 UARTs ttyS0..ttyS2 (COM1..COM3 at the usual
// bases) and the FTDI USB adapter (ttyUSB0) are TCP servers on this
// machine's loopback, so a simulated peer or the test connects to them as
// the far end of the line; ttyS3 is the guest's console, the programs'
// keyboard and screen, and the test's way of telling the guest what to run.
class Guest {
public:
    Guest();
    // A guest of another machine: `emulator` is its QEMU command line, whose
    // console is a TCP server at `consolePort` on the loopback that waits
    // for the test; the guest runs tests/vm/guest/agent on it.
    Guest(const std::vector<std::string>& emulator, int consolePort);
    ~Guest();
    Guest(const Guest&) = delete;
    Guest& operator=(const Guest&) = delete;

    // Waits until the guest's shell takes commands; false with the reason in
    // problem() when it does not boot in time.
    bool boot(int timeoutMs);
    long long bootMs() const { return bootMs_; }

    // The TCP port standing for a UART (0..2) and for the USB adapter.
    int uartPort(int index) const { return uartPorts_[index]; }
    int usbPort() const { return usbPort_; }

    // Runs a shell command line on the console, the program's terminal.
    // `tag` names the run among others (letters and digits).
    void start(const std::string& tag, const std::string& command);
    // What the run has shown on the screen so far (CR LF as the terminal
    // sends it); waits until `text` is in it.
    std::string screen(const std::string& tag) const;
    bool waitForScreen(const std::string& tag, const std::string& text, int timeoutMs) const;
    // Keys for the running program.
    void type(const std::string& keys);

    struct Result {
        bool ended = false;
        int status = -1;
        std::string screen;              // standard output, CR LF
        std::vector<std::string> errors; // standard error, a line each
        long long endedMs = 0;           // monotonic, when the end was seen
    };
    Result finish(const std::string& tag, int timeoutMs);
    // A short command run to its end: its output, CR dropped.
    std::string shell(const std::string& command, int timeoutMs = 20000);
    // Waits in the guest until a device node appears.
    bool waitForDevice(const std::string& path, int timeoutMs);

    // A command to QEMU's monitor ("device_del usbserial").
    void monitor(const std::string& command);

    const std::string& problem() const { return problem_; }
    std::string consoleText() const;
    std::string emulatorLog() const;

private:
    // Until `done` holds; false once time runs out or QEMU has ended.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs) const;
    bool waitForText(const std::string& text, int timeoutMs) const;

    harness::TempDir dir_;
    int uartPorts_[3] = {0, 0, 0};
    int usbPort_ = 0;
    int consolePort_ = 0;
    std::unique_ptr<dostest::ChildProcess> qemu_;
    std::unique_ptr<dostest::LinePeer> console_;
    long long bootMs_ = 0;
    int runs_ = 0;
    std::string problem_;
};

// The guest's command line for a built program with d: in /data: COM1
// names `device` and COM2..COM4 are empty; with no device all four are
// unset, so that the program finds the real UARTs itself.
std::string programCommand(const std::string& program, const std::string& device = "");

// `text` with its carriage returns dropped.
std::string withoutCr(const std::string& text);

// The loader's pace as the far end saw it: milliseconds per byte from the
// first of `count` bytes at `from` to the last; 0 when fewer came. For the
// record, never a bound: an emulated machine on a busy host.
double paceMsPerByte(const std::vector<harness::Line::Byte>& bytes, size_t from, size_t count);

} // namespace vmtest
