// hexsend-*.exe under Wine: loads against the simulated board, a far end
// that closes mid-load, and standard output redirected to a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/harness/board_process.h"
#include "tests/harness/builds.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/line.h"
#include "tests/harness/pty.h"
#include "tests/harness/temp_dir.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace wine;

namespace {

const std::string reply = "/2000\r";
const std::string portReport = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n";

using Hexsend = WineTier;

std::string withoutEmptyLines(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\n' || (!out.empty() && out.back() != '\n'))
            out += c;
    return out;
}

TEST_F(Hexsend, LoadsTheSampleIntoTheBoardAtTheBuildsSpeed)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    const std::string sent = dosText(file);
    for (const Build& build : {slowestLoader(), fastestLoader()}) {
        SCOPED_TRACE(build.name);
        BoardProcess board;
        pointPort(1, board.linePath());
        TempDir drive;
        drive.write("file.hex", file);
        Console console;
        WineProgram run(build.name, {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
            console.programSide(), console.programSide());

        ASSERT_TRUE(board.waitForReport("loaded 208 bytes in 15 records, 0 errors", 40000)) << board.report();
        ASSERT_TRUE(board.waitForReceivedTail(reply, 5000)) << board.receivedText();
        EXPECT_EQ(board.receivedText(), sent + reply);
        EXPECT_EQ(sttySpeed(board.linePath()), std::to_string(build.baud));
        // The loader showed the board's prompt, the file and the board's run.
        ASSERT_TRUE(waitForShown(console, "run 2000", 5000)) << shown(console);
        // Wine's console draws empty lines as cursor moves, or not at all
        // when nothing follows them yet: the text is compared without them.
        const std::string screen = withoutEmptyLines(shown(console));
        EXPECT_EQ(screen.find(withoutEmptyLines(portReport + "simulated board, monitor ready\n=\n" + sent)), 0u)
            << screen;
        console.type(" ");
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(run.errors(), "");
        EXPECT_EQ(board.receivedText(), sent + reply);
        EXPECT_EQ(board.report().find("bad record"), std::string::npos) << board.report();
    }
}

TEST_F(Hexsend, AFarEndThatClosesMidLoadEndsItWithOneLineAndStatus1)
{
    Line line;
    pointPort(1, line.path());
    TempDir drive;
    drive.write("file.hex", ":" + std::string(400, 'A') + "\n");
    Console console;
    WineProgram run("hexsend-1200", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, console.programSide(),
        console.programSide());
    ASSERT_TRUE(waitForShown(console, portReport + "\n\n")) << shown(console);
    line.send("=");
    ASSERT_TRUE(line.waitForBytes(20, 10000));
    line.hangUp();
    EXPECT_EQ(run.wait(), 1);
    const std::string& errors = run.errors();
    EXPECT_EQ(errors.find("COM1 (\\\\.\\COM1): line lost"), 0u) << errors;
    size_t end = errors.find('\n');
    EXPECT_EQ(end, errors.size() - 1) << errors; // one line
}

TEST_F(Hexsend, AFarEndThatClosesAfterTheWholeFileEndsItWithOneLineAndStatus0)
{
    Line line;
    pointPort(1, line.path());
    TempDir drive;
    const std::string file = ":0000000000\n";
    drive.write("file.hex", file);
    Console console;
    WineProgram run("hexsend-9600", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, console.programSide(),
        console.programSide());
    ASSERT_TRUE(waitForShown(console, portReport + "\n\n")) << shown(console);
    line.send("=");
    ASSERT_TRUE(line.waitForBytes(dosText(file).size(), 10000));
    line.settle(500); // into the terminal step
    line.hangUp();
    EXPECT_EQ(run.wait(), 0); // the file was loaded
    const std::string& errors = run.errors();
    EXPECT_EQ(errors.find("COM1 (\\\\.\\COM1): line lost"), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors; // one line
}

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST_F(Hexsend, StandardOutputRedirectedToAFileGetsExactlyTheBytes)
{
    // Every byte value before the prompt, but "=" (the prompt) and 0xFF
    // (what the loader takes for "nothing came").
    std::string payload;
    for (int b = 0; b < 0xFF; b++)
        if (b != '=')
            payload += (char)b;
    // The file's lines go out; what putch shows of them goes to the console
    // (which under Wine does not reach a terminal that is not standard
    // output), and standard output gets a "\n" for each.
    const std::string file = ":LOADED\r\n:C\xB0\r\n";
    Line line;
    pointPort(1, line.path());
    TempDir drive;
    drive.write("file.hex", file);
    TempDir out;
    int fd = open(out.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    Console console;
    WineProgram run("hexsend-9600", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, console.programSide(),
        fd);
    close(fd);
    // Once the line is set up: what came before, the set-up drops.
    for (int i = 0; i < 500 && sttySpeed(line.path()) != "9600"; i++)
        usleep(10 * 1000);
    usleep(300 * 1000);
    line.send(payload + "=");
    ASSERT_TRUE(line.waitForBytes(dosText(file).size(), 10000));
    EXPECT_EQ(hex(line.receivedText()), hex(dosText(file)));
    const std::string tail = "\r\nend\x01\x80\xFE\n";
    line.send(tail);
    usleep(500 * 1000);
    console.type("q");
    EXPECT_EQ(run.wait(), 0) << run.errors();
    EXPECT_EQ(hex(fileContent(out.file("stdout"))), hex(portReport + "\n\n" + payload + "=\n\n\n" + tail));
    EXPECT_EQ(run.errors(), "");
}

// What the board sends is drawn as a PC's text screen draws it, through the
// wide-character console: no byte acts on the user's terminal.
TEST_F(Hexsend, TheConsoleShowsTheBoardsBytesAsThePcsGlyphs)
{
    Line line;
    pointPort(1, line.path());
    TempDir drive; // no file.hex: straight on to the terminal step
    Console console;
    WineProgram run("hexsend-9600", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, console.programSide(),
        console.programSide());
    ASSERT_TRUE(waitForShown(console, portReport.substr(1))) << shown(console);
    for (int i = 0; i < 500 && sttySpeed(line.path()) != "9600"; i++)
        usleep(10 * 1000);
    usleep(300 * 1000);
    line.send("=");
    ASSERT_TRUE(run.waitForErrors("Fehler: HexFile nicht geoeffnet, kein Prompt.")) << run.errors();
    size_t from = console.output().size();
    line.send("<\x01\x1b[2J\x0e\xb0\xc9\x84\x7f\x9b>");
    ASSERT_TRUE(waitForShown(console, ">", 5000, shown(console).size())) << shown(console);
    const std::string screen = shown(console);
    EXPECT_NE(screen.find("<\u263a\u2190[2J\u266b\u2591\u2554\u00e4\u2302\u00a2>"), std::string::npos) << screen;
    // No escape sequence of the board's reached the terminal.
    EXPECT_EQ(console.output().find("\x1b[2J", from), std::string::npos);
    console.type("q");
    EXPECT_EQ(run.wait(), 1) << run.errors(); // no file went out
}

// On a console only a key ends the prompt wait; after 3 s of nothing the
// loader says once what it waits for, or that nothing can come.
TEST_F(Hexsend, OnAConsoleASilentPromptWaitSaysOnceWhatItWaitsFor)
{
    struct Case {
        const char* what;
        bool port;
        std::string before; // what is said at the start
        std::string notice; // standard error has Windows' line ends
    };
    for (const Case& c : {Case{"a silent line", true, "",
                              "COM1 (\\\\.\\COM1): waiting for the board's prompt \"=\", nothing received for 3 s; "
                              "a key gives up\r\n"},
             Case{"no port", false, "COM1: no serial port stands for this port; set COM1 to one\r\n",
                 "COM1: no serial port stands for this port, so no prompt \"=\" can come; a key gives up\r\n"}}) {
        SCOPED_TRACE(c.what);
        Line line;
        pointPort(1, line.path());
        TempDir drive;
        drive.write("file.hex", ":00000001FF\n");
        std::map<std::string, std::string> env = {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}};
        if (!c.port)
            env["COM1"] = "";
        Console console;
        WineProgram run("hexsend-9600", env, console.programSide(), console.programSide());
        ASSERT_TRUE(run.waitForErrors(c.before + c.notice, 10000)) << run.errors();
        console.settle(3500);
        EXPECT_TRUE(run.running());
        EXPECT_EQ(run.errors(), c.before + c.notice) << "said once";
        console.type("k");
        EXPECT_EQ(run.wait(), 1) << run.errors();
    }
}

// From a script (standard input NUL): no key can end the terminal step, so
// it ends once the board has been quiet a while; the status says the file
// went out.
TEST_F(Hexsend, AScriptedLoadEndsByItselfWithTheStatusOfTheLoad)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    BoardProcess board;
    pointPort(1, board.linePath());
    TempDir drive;
    drive.write("file.hex", file);
    WineProgram run("hexsend-9600", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, -1, -1);
    EXPECT_EQ(run.wait(30000), 0) << run.errors();
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(board.receivedText(), dosText(file) + reply);
    EXPECT_NE(board.report().find("loaded 208 bytes in 15 records, 0 errors"), std::string::npos) << board.report();
}

// The board's verdict ends a scripted run: the expected text long before
// the quiet end with 0, a bad record with 3.
TEST_F(Hexsend, TheExpectedTextEndsAScriptedRunAndAFailingOneGivesStatus3)
{
    const std::string good = sampleHexFile();
    ASSERT_FALSE(good.empty());
    std::string bad = good;
    bad[bad.find('\n') - 1] ^= 1; // the first record's checksum
    const struct {
        std::string file;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {good, {"--expect", "0 errors"}, 0},
        {bad, {"--fail", "bad record"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        BoardProcess board;
        pointPort(1, board.linePath());
        TempDir drive;
        drive.write("file.hex", c.file);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--quiet-end", "30"});
        WineProgram run("hexsend-9600", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, -1, -1, args);
        EXPECT_EQ(run.wait(25000), c.status) << run.errors();
        EXPECT_EQ(run.errors(), "");
        EXPECT_EQ(board.receivedText(), dosText(c.file)) << "ended before the board's \":\"";
    }
}

// --timeout ends a run whose board never falls quiet, with one line.
TEST_F(Hexsend, TheTimeoutEndsARunWhoseBoardNeverFallsQuiet)
{
    Line line;
    pointPort(1, line.path());
    TempDir drive;
    drive.write("file.hex", ":00000001FF\n");
    WineProgram run("hexsend-9600", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, -1, -1,
        {"--timeout", "4", "--quiet-end", "2"});
    // The board sends its prompt every 0.3 s, before the load and after it.
    long long until = monotonicUs() + 25000000;
    while (run.running() && monotonicUs() < until) {
        line.send("=");
        usleep(300 * 1000);
    }
    ASSERT_EQ(run.wait(1000), 0) << run.errors();
    EXPECT_NE(run.errors().find("the run's bound of 4 s (--timeout) is up: the loader ends"), std::string::npos)
        << run.errors();
    EXPECT_TRUE(line.waitForBytes(12, 2000));
    EXPECT_EQ(line.receivedText(), ":00000001FF\n");
}

} // namespace
