#pragma once
// What the reliability tests share: a program on a console and a line with
// a drive of its own, and the terminal modes a user cares about.
#include <map>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "tests/harness/console.h"
#include "tests/harness/line.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/temp_dir.h"

namespace reliability {

inline const std::string reportOfOnePort = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n";

// A program under test with its console, its line (COM1) and its drive d:.
struct Setup {
    harness::Console console;
    harness::Line line;
    harness::TempDir drive;
    std::string drivePath = drive.path(); // DRIVE_D, unless a test points it elsewhere
    termios before = console.settings();
    std::unique_ptr<harness::Process> run;

    std::map<std::string, std::string> env() const { return {{"COM1", line.path()}, {"DRIVE_D", drivePath}}; }

    // On the console.
    void start(const std::string& program) { run = std::make_unique<harness::Process>(program, console, env()); }

    // With its standard input and output wherever the test puts them (the
    // console's pty, a file, a pipe, /dev/null).
    void start(const std::string& program, int in, int out, int ignoredSignal = 0, bool asJob = false)
    {
        run = std::make_unique<harness::Process>(std::vector<std::string>{harness::programPath(program)}, env(), in,
            out, harness::StartOptions{-1, "", ignoredSignal, asJob});
    }

    // hexsend-9600 on the console, once it has reported its port and waits
    // for the board's prompt.
    bool startLoader()
    {
        start("hexsend-9600");
        return console.waitFor(reportOfOnePort + "\n\n");
    }
};

// `command` run as the user nobody, who (unlike root, as the tests run)
// meets file and device permissions. Needs root itself.
inline std::vector<std::string> asNobody(std::vector<std::string> command)
{
    command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    return command;
}

// Line editing, echo, signals, output processing, the special keys: what a
// person's shell needs back exactly as it was.
inline bool sameModes(const termios& a, const termios& b)
{
    for (int i = 0; i < NCCS; i++)
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

inline bool rawOn(const termios& tio)
{
    return !(tio.c_lflag & (ICANON | ECHO));
}

template <typename F> bool waitUntil(F condition, int timeoutMs)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    while (!condition()) {
        if (harness::monotonicUs() >= end)
            return false;
        usleep(1000);
    }
    return true;
}

} // namespace reliability
