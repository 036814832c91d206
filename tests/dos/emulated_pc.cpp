#include "tests/dos/emulated_pc.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "tests/harness/tcp_ports.h"
#include "tests/harness/read_text.h"

namespace fs = std::filesystem;
using harness::freeTcpPort;
using harness::tcpPortListening;

namespace dostest {

// DOS batch lines end in CR LF.
static std::string batch(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

EmulatedPc::EmulatedPc(const Options& options)
    : timeLimitMs_(options.timeLimitMs)
{
    writeSetup(options);
    display_ = std::make_unique<VirtualDisplay>(dir_.file("xvfb.log"));
    if (!startEmulator())
        throw std::runtime_error("DOSBox did not come up: " + problem_ + "\n" + emulatorLog());
}

EmulatedPc::~EmulatedPc()
{
    emulator_.reset();
    display_.reset();
    if (::testing::Test::HasFailure()) {
        std::cerr << "DOSBox run kept in " << dir_.path() << "\n";
        dir_.keep();
    }
}

void EmulatedPc::writeSetup(const Options& options)
{
    fs::copy_file(fs::path(options.programDir) / options.program, dir_.file(options.program));
    for (const char* tool : {"SCRDUMP.COM", "UARTCFG.COM"})
        fs::copy_file(fs::path(DOS_TOOL_DIR) / tool, dir_.file(tool));
    fs::create_directory(dir_.file("D"));
    for (const auto& [name, content] : options.driveD)
        dir_.write("D/" + name, content);

    std::string com1;
    onDevice_ = !options.com1Device.empty();
    if (onDevice_) {
        // DOSBox names the device below /dev, as a PC's port is named.
        std::string device = options.com1Device;
        if (device.rfind("/dev/", 0) == 0)
            device = device.substr(5);
        com1 = "serial1=directserial realport:" + device + " rxdelay:1000";
    } else {
        port_ = freeTcpPort();
        // transparent: no handshake bytes and no doubled 0xFF on the line;
        // txdelay 1: bytes leave at once; rxdelay 1000: what the far end
        // sends waits a second for the program before it is dropped.
        com1 = "serial1=nullmodem port:" + std::to_string(port_) + " transparent:1 txdelay:1 rxdelay:1000";
    }
    std::ostringstream conf;
    conf << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
         << "[dosbox]\nmachine=svga_s3\nmemsize=4\n"
         << "[cpu]\ncore=normal\ncputype=auto\ncycles=fixed 10000\n"
         << "[mixer]\nnosound=true\n"
         << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         << "[joystick]\njoysticktype=none\n"
         << "[serial]\n" << com1 << "\n"
         << "serial2=dummy\nserial3=disabled\nserial4=disabled\n"
         << "[dos]\nxms=false\nems=false\numb=false\n"
         << "[ipx]\nipx=false\n"
         << "[autoexec]\nmount c \"" << dir_.path() << "\"\nmount d \"" << dir_.path() << "/D\"\nc:\nRUN.BAT\n";
    dir_.write("dosbox.conf", conf.str());

    std::vector<std::string> run = {
        "@echo off",
        "echo.> UP.TXT",
        // DOSBox caches directories: only a rescan shows it the host's GO.TXT.
        ":wait",
        "rescan > NUL",
        "if not exist GO.TXT goto wait",
        "cls",
        "echo.> READY.TXT",
        options.program + (options.stdoutToFile ? " > OUT.TXT" : ""),
    };
    // "if errorlevel N" means "at least N"; a redirection on an if line would
    // empty the file even when the test fails, hence the jumps.
    for (int v = 255; v >= 1; v--)
        run.push_back("if errorlevel " + std::to_string(v) + " goto e" + std::to_string(v));
    run.push_back("echo 0> STATUS.TXT");
    run.push_back("goto done");
    for (int v = 255; v >= 1; v--) {
        run.push_back(":e" + std::to_string(v));
        run.push_back("echo " + std::to_string(v) + "> STATUS.TXT");
        run.push_back("goto done");
    }
    run.push_back(":done");
    run.push_back("UARTCFG.COM > UART.TXT");
    run.push_back("SCRDUMP.COM > SCREEN.TXT");
    run.push_back("exit");
    dir_.write("RUN.BAT", batch(run));
}

std::vector<std::string> EmulatedPc::displayEnv() const
{
    return {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy", "HOME=" + dir_.path()};
}

bool EmulatedPc::startEmulator()
{
    // Should SDL still fail to open the display, it says so at once: try again.
    for (int attempt = 0; attempt < 3; attempt++) {
        std::string log = dir_.file("dosbox.log");
        std::error_code ignored;
        fs::remove(log, ignored);
        int limitS = (timeLimitMs_ + 999) / 1000;
        emulator_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"timeout", "-k", "2", std::to_string(limitS), "dosbox", "-conf",
                dir_.file("dosbox.conf")},
            displayEnv(), log);
        long long end = monotonicMs() + 15000;
        while (monotonicMs() < end) {
            if (onDevice_ ? fs::exists(dir_.file("UP.TXT")) : tcpPortListening(port_))
                return true;
            if (!emulator_->running())
                break;
            usleep(10000);
        }
        if (emulatorLog().find("Can't init SDL") == std::string::npos) {
            problem_ = onDevice_ ? "the batch file never ran" : "COM1 never listened on TCP port " + std::to_string(port_);
            return false;
        }
        emulator_->stop();
    }
    problem_ = "SDL could not open the display";
    return false;
}

bool EmulatedPc::runProgram()
{
    long long end = monotonicMs() + 5000;
    while (!onDevice_ && tcpPortListening(port_)) {
        if (monotonicMs() >= end) {
            problem_ = "DOSBox did not take the connection to COM1";
            return false;
        }
        usleep(5000);
    }
    dir_.write("GO.TXT", "");
    end = monotonicMs() + 5000;
    while (!fs::exists(dir_.file("READY.TXT"))) {
        if (monotonicMs() >= end || !emulator_->running()) {
            problem_ = "the batch file did not start the program";
            return false;
        }
        usleep(5000);
    }
    return true;
}

bool EmulatedPc::type(const std::vector<std::string>& keys, int pauseMs)
{
    if (window_.empty()) {
        // On a busy machine the window may not carry its title yet: look again.
        std::string found;
        long long end = monotonicMs() + 10000;
        while (!runCommand({"xdotool", "search", "--name", "DOSBox"}, displayEnv(), 5000, &found) ||
               found.empty()) {
            if (monotonicMs() >= end) {
                problem_ = "no DOSBox window to type into (is xdotool installed?)";
                return false;
            }
            found.clear();
            usleep(50000);
        }
        window_ = found.substr(0, found.find('\n'));
        runCommand({"xdotool", "windowfocus", "--sync", window_}, displayEnv(), 5000);
    }
    // Press and release close together: DOSBox stops emulating while a key
    // is held down, which would upset every timing on the line.
    for (const std::string& key : keys) {
        if (!runCommand({"xdotool", "key", "--delay", "1", key}, displayEnv(), 5000)) {
            problem_ = "xdotool could not press " + key;
            return false;
        }
        usleep(pauseMs * 1000);
    }
    return true;
}

std::string EmulatedPc::readFile(const std::string& name) const
{
    return harness::readText(dir_.file(name));
}

static std::string withoutCarriageReturns(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

EmulatedPc::Outcome EmulatedPc::finish(int timeoutMs)
{
    Outcome outcome;
    outcome.ended = emulator_->waitExit(timeoutMs);
    if (!outcome.ended) {
        problem_ = "the program did not end in time";
        emulator_->stop();
    }
    outcome.output = readFile("OUT.TXT");
    outcome.screen = withoutCarriageReturns(readFile("SCREEN.TXT"));
    std::string uart = withoutCarriageReturns(readFile("UART.TXT"));
    outcome.uart = uart.substr(0, uart.find('\n'));
    std::string status = readFile("STATUS.TXT");
    if (!status.empty())
        outcome.status = std::stoi(status);
    return outcome;
}

std::string EmulatedPc::emulatorLog() const
{
    // Without the batch file's wait loop, which redirects once per turn.
    std::istringstream lines(readFile("dosbox.log"));
    std::string line, log;
    while (std::getline(lines, line))
        if (line.find("Redirect output to NUL") == std::string::npos)
            log += line + "\n";
    return log;
}

} // namespace dostest
