// The .exe files' command line under Wine: answered or refused before any
// port is touched, in Windows' forms; -p PORT, FILE and the loader's bounds
// taken as the settings they stand for; a setting that names nothing there
// told as such.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/line.h"
#include "tests/harness/temp_dir.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace wine;

namespace {

using CommandLine = WineTier;

std::string content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Standard error of a MinGW program ends its lines CR LF.
std::string withoutCr(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Set to a speed no program would choose, so any touch of the line shows.
void markLine(const Line& line)
{
    termios tio = line.settings();
    cfsetispeed(&tio, B300);
    cfsetospeed(&tio, B300);
    int fd = open(line.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    close(fd);
}

struct Finished {
    int status;
    std::string out;
    std::string errors;
};

// `program` with `args`, standard input at its end and standard output to a
// file; COM1 is a line that nothing may touch.
Finished runOnMarkedLine(const std::string& program, const std::vector<std::string>& args,
    const std::map<std::string, std::string>& env = {{"COM2", ""}})
{
    Line line;
    markLine(line);
    pointPort(1, line.path());
    TempDir dir;
    int fd = open(dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    WineProgram run(program, env, -1, fd, args);
    close(fd);
    Finished r{run.wait(), "", ""};
    r.out = content(dir.file("stdout"));
    r.errors = withoutCr(run.errors());
    EXPECT_EQ(sttySpeed(line.path()), "300") << "the line was touched";
    EXPECT_EQ(line.receivedText(), "");
    return r;
}

struct Answer {
    std::vector<std::string> args;
    int status;
    bool onStdout; // the answer goes to standard output, else to standard error
    std::string mustHold;
};

TEST_F(CommandLine, HelpAndVersionAnswerAndAnythingElseIsRefusedTouchingNothing)
{
    for (std::string name : {"hexsend-1200", "panelctl", "linkprobe"}) {
        const bool loader = name.rfind("hexsend-", 0) == 0;
        std::vector<Answer> answers = {
            {{"--help"}, 0, true, "usage: " + name + " [-p PORT]"},
            {{"-h"}, 0, true, "usage: " + name + " [-p PORT]"},
            {{"/?"}, 0, true, "usage: " + name + " [-p PORT]"},
            {{"--version"}, 0, true, name + " (seriallink) "},
            {{"--bogus"}, 2, false, name + ": unknown option \"--bogus\"\nusage: " + name + " [-p PORT]"},
            {{"\\\\.\\COM12"}, 2, false, name + ": \"\\\\.\\COM12\" is a port: give it as -p \\\\.\\COM12\n"},
        };
        if (loader)
            answers.push_back({{"a.hex", "b.hex"}, 2, false, "takes one file (got \"a.hex\" and \"b.hex\")\n"});
        else
            answers.push_back({{"d:\\file.hex"}, 2, false, "takes no file (got \"d:\\file.hex\")"});
        for (const Answer& a : answers) {
            SCOPED_TRACE(name + " " + a.args[0]);
            Finished r = runOnMarkedLine(name, a.args);
            EXPECT_EQ(r.status, a.status) << r.errors;
            const std::string& said = a.onStdout ? r.out : r.errors;
            EXPECT_NE(said.find(a.mustHold), std::string::npos) << said;
            EXPECT_EQ(a.onStdout ? r.errors : r.out, "");
            EXPECT_EQ(said.find("Port #1:"), std::string::npos) << "the program ran"; // its port report
        }
    }
}

// The help speaks of what a Windows user has: port names, folders with
// drive letters, cmd's set; nothing of /dev, groups or lock files.
TEST_F(CommandLine, TheHelpIsInWindowsForms)
{
    for (const char* name : {"hexsend-9600", "panelctl"}) {
        SCOPED_TRACE(name);
        Finished r = runOnMarkedLine(name, {"--help"});
        ASSERT_EQ(r.status, 0);
        for (const char* windows : {"COM3 or \\\\.\\COM12", "Windows lists", "set COM1=COM3", "See README.txt."})
            EXPECT_NE(r.out.find(windows), std::string::npos) << windows << "\n" << r.out;
        for (const char* posix : {"/dev", "dialout", "/var/lock", "flock", "(1)", "~/"})
            EXPECT_EQ(r.out.find(posix), std::string::npos) << posix << "\n" << r.out;
        // Windows' own way to ask gives the same help.
        Finished asked = runOnMarkedLine(name, {"/?"});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(asked.out, r.out);
    }
    Finished loader = runOnMarkedLine("hexsend-9600", {"--help"});
    EXPECT_NE(loader.out.find("d:\\file.hex is %DRIVE_D%\\file.hex"), std::string::npos) << loader.out;
}

TEST_F(CommandLine, ListShowsTheListedPortsAndWhatEachComStandsFor)
{
    Finished r = runOnMarkedLine("linkprobe", {"--list"}, {{"COM2", ""}, {"COM3", "tcp://127.0.0.1:9"}});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    // Wine lists the ports its registry maps: COM1 and COM2 in this prefix.
    EXPECT_EQ(r.out.find("Serial ports Windows lists (HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM):\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  COM1  \\Device\\Serial"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n\nThe ports now:\n"
                         "  COM1  \\\\.\\COM1 (unset: Windows' port of that name)\n"
                         "  COM2  none (set but empty)\n"
                         "  COM3  tcp://127.0.0.1:9\n"
                         "  COM4  none (unset, and Windows lists no COM4)\n"),
        std::string::npos)
        << r.out;
}

// A port Windows does not have, a folder or a kind of line these programs
// do not take counts as no port, as a missing device does on Linux: the
// report shows none, and one line names the setting as given and why.
// Windows' own COM1 (the marked line) is left alone.
TEST_F(CommandLine, ASettingThatNamesNoPortWindowsHasCountsAsNoPort)
{
    TempDir dir;
    dir.write("file.hex", ":00000001FF\n");
    const std::string folder = windowsPath(dir.path());
    const std::string listed = "no such port (Windows lists COM1, COM2)";
    const struct {
        std::vector<std::string> args;
        std::string com1; // "": unset
        std::string refusal;
    } cases[] = {
        {{"-p", "COM5"}, "", "-p COM5: " + listed},
        {{}, "COM5", "COM1=COM5: " + listed},
        {{"-p", "\\\\.\\com5"}, "", "-p \\\\.\\com5: " + listed},
        {{"-p", folder}, "", "-p " + folder + ": a folder, not a serial port"},
        {{}, folder + "\\nowhere\\COM5", "COM1=" + folder + "\\nowhere\\COM5: no such file"},
        {{}, "telnet://127.0.0.1:23", "COM1=telnet://127.0.0.1:23: use rfc2217:// (telnet that sets the line) or "
                                      "tcp:// (raw bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::map<std::string, std::string> env = {{"COM2", ""}, {"DRIVE_D", folder}};
        if (!c.com1.empty())
            env["COM1"] = c.com1;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--prompt-wait", "1"});
        Finished r = runOnMarkedLine("hexsend-9600", args, env);
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_EQ(r.out.find("\nPort #0: 0\nAnzahl der Ports: 0\n"), 0u) << r.out;
        EXPECT_EQ(r.errors.substr(0, r.errors.find('\n') + 1), c.refusal + "; the port counts as missing\n")
            << r.errors;
        EXPECT_EQ(r.errors.find("in use"), std::string::npos) << r.errors;
    }
    // --list says the same of it, and opens nothing.
    Finished list = runOnMarkedLine("linkprobe", {"-p", "COM5", "--list"});
    EXPECT_EQ(list.status, 0) << list.errors;
    EXPECT_NE(list.out.find("\n  COM1  none: -p COM5: " + listed + "; the port counts as missing\n"), std::string::npos)
        << list.out;
}

// With DRIVE_D unset, d:\file.hex is Windows' own drive D:. When it is
// there, the path is named once; when not, the loader says so and names
// the setting that maps the drive.
TEST_F(CommandLine, WithoutDriveDTheDriveItselfIsNamedOnce)
{
    const std::map<std::string, std::string> env = {{"COM1", ""}, {"COM2", ""}};
    TempDir drive;
    // A drive D: for this case only: Wine finds its drives in the prefix.
    const std::string letter = std::string(getenv("WINEPREFIX")) + "/dosdevices/d:";
    unlink(letter.c_str()); // one a broken run left
    ASSERT_EQ(symlink(drive.path().c_str(), letter.c_str()), 0) << letter;
    Finished there = runOnMarkedLine("hexsend-9600", {"--prompt-wait", "1"}, env);
    unlink(letter.c_str());
    EXPECT_EQ(there.status, 1) << there.errors;
    EXPECT_NE(there.errors.find("\nd:\\file.hex: no such file\n"), std::string::npos) << there.errors;

    Finished missing = runOnMarkedLine("hexsend-9600", {"--prompt-wait", "1"}, env);
    EXPECT_EQ(missing.status, 1) << missing.errors;
    EXPECT_NE(missing.errors.find(
                  "\nd:\\file.hex: there is no drive D:; set DRIVE_D to the folder that stands for it\n"),
        std::string::npos)
        << missing.errors;
}

// -p COM2 wins over COM1 (which names a missing device), and FILE over
// d:\file.hex (no drive is set): the load goes out on COM2 from the file
// given, and the given bound ends the terminal step.
TEST_F(CommandLine, PortAndFileFromTheCommandLineLoadTheBoard)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    BoardProcess board;
    pointPort(1, "");
    pointPort(2, board.linePath());
    TempDir dir;
    dir.write("blink.hex", file);
    WineProgram run("hexsend-9600", {}, -1, -1, {"-p", "COM2", windowsPath(dir.file("blink.hex")), "--quiet-end", "1"});
    EXPECT_EQ(run.wait(30000), 0) << run.errors();
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(board.receivedText(), dosText(file) + "/2000\r");
    EXPECT_NE(board.report().find("loaded 208 bytes in 15 records, 0 errors"), std::string::npos) << board.report();
}

// On a console only a key ends the prompt wait, unless a bound is given;
// the terminal step, given none, still waits for a key.
TEST_F(CommandLine, APromptWaitGivenHoldsOnAConsole)
{
    Line line;
    pointPort(1, line.path());
    TempDir drive;
    drive.write("file.hex", ":00000001FF\n");
    Console console;
    long long startUs = monotonicUs();
    WineProgram run("hexsend-2400", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, console.programSide(),
        console.programSide(), {"--prompt-wait", "1.5"});
    ASSERT_TRUE(run.waitForErrors("COM1 (\\\\.\\COM1): no prompt \"=\" within 1.5 s; nothing is sent", 10000))
        << run.errors();
    EXPECT_GE(monotonicUs() - startUs, 1500 * 1000LL);
    console.type(" "); // the terminal step has no bound: a key ends it
    EXPECT_EQ(run.wait(), 1) << run.errors();
    EXPECT_EQ(line.receivedText(), "");
}

} // namespace
