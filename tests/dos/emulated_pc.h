#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/dos/child_process.h"
#include "tests/dos/virtual_display.h"
#include "tests/harness/temp_dir.h"

namespace dostest {

// One DOS program run in DOSBox on a display of its own. COM1 is a TCP port
// on this machine (DOSBox listens; the far end connects), or a tty device
// of this machine that DOSBox opens itself, as it opens a PC's real port;
// COM2 a port without anything behind it, COM3 and COM4 absent. A batch file waits until
// the far end has been taken on, runs the program, records its exit status,
// and then saves how COM1 was set up and what the screen shows.
class EmulatedPc {
public:
    struct Options {
        std::string program;             // a .COM of the build, "LINKPROB.COM"
        std::string programDir = DOS_PROGRAM_DIR;
        bool stdoutToFile = true;        // run it as "PROGRAM > OUT.TXT"
        std::map<std::string, std::string> driveD; // files of drive D:
        int timeLimitMs = 30000;         // DOSBox is killed after this, whatever happens
        std::string com1Device;          // "/dev/pts/N": COM1 on this tty (directserial), not on TCP
    };

    explicit EmulatedPc(const Options& options);
    explicit EmulatedPc(const std::string& program) : EmulatedPc(optionsFor(program)) {}
    ~EmulatedPc();
    EmulatedPc(const EmulatedPc&) = delete;
    EmulatedPc& operator=(const EmulatedPc&) = delete;

    // The TCP port that stands for COM1 (unless it is a tty device); it
    // listens once the object exists.
    int comPort() const { return port_; }

    // Call once the far end has connected: waits until DOSBox has taken the
    // connection, then lets the program start. False (with the reason in
    // problem()) when that does not happen in time.
    bool runProgram();

    // Presses keys (xdotool key names: "a", "Escape", ...) one after the
    // other, `pauseMs` apart, into the PC's keyboard.
    bool type(const std::vector<std::string>& keys, int pauseMs = 80);

    struct Outcome {
        bool ended = false;  // the program ended and DOSBox closed in time
        int status = -1;     // exit status from the batch file, -1 if unknown
        std::string output;  // standard output when redirected, as DOS wrote it (CR LF)
        std::string screen;  // text screen afterwards, rows ending in "\n"
        std::string uart;    // "divisor=N lcr=XX" of COM1 afterwards
    };
    // Waits for the program and DOSBox to end, then collects the results.
    Outcome finish(int timeoutMs = 10000);

    const std::string& problem() const { return problem_; }
    // DOSBox's own messages, for failure reports.
    std::string emulatorLog() const;

private:
    static Options optionsFor(const std::string& program)
    {
        Options options;
        options.program = program;
        return options;
    }
    void writeSetup(const Options& options);
    bool startEmulator();
    std::string readFile(const std::string& name) const;
    std::vector<std::string> displayEnv() const;

    harness::TempDir dir_; // the C: drive, the setup and the results
    int port_ = 0;
    bool onDevice_ = false; // COM1 is a tty device, not a TCP port
    int timeLimitMs_ = 0;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<ChildProcess> emulator_;
    std::string window_;
    std::string problem_;
};

} // namespace dostest
