// Ctrl-C under Wine: the program ends and the terminal is as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/harness/console.h"
#include "tests/harness/line.h"
#include "tests/harness/temp_dir.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace wine;

namespace {

// STATUS_CONTROL_C_EXIT, as Wine hands its low 8 bits on.
const int endedByCtrlC = 0x3A;

using WaysOut = WineTier;

TEST_F(WaysOut, CtrlCEndsTheProgramAndLeavesTheTerminalAsItWas)
{
    struct Case {
        const char* program;
        const char* waitingFor; // shown once it waits for a key
    };
    for (const Case& c : {Case{"panelctl", "your choice: "}, Case{"hexsend-2400", "Anzahl der Ports: 1\n\n\n"},
             Case{"linkprobe", "-> 9600\n"}}) {
        SCOPED_TRACE(c.program);
        Line line;
        pointPort(1, line.path());
        Console console;
        termios before = console.settings();
        WineProgram run(c.program, {{"COM2", ""}}, console.programSide(), console.programSide());
        ASSERT_TRUE(waitForShown(console, c.waitingFor)) << shown(console);
        console.settle(200);
        console.type("\x03");
        EXPECT_EQ(run.wait(), endedByCtrlC) << run.errors();
        termios after = console.settings();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
    }
}

// In the middle of a load, between two bytes' delays.
TEST_F(WaysOut, CtrlCInTheMiddleOfALoadEndsItAndLeavesTheTerminalAsItWas)
{
    Line line;
    pointPort(1, line.path());
    TempDir drive;
    drive.write("file.hex", ":" + std::string(400, 'A') + "\n");
    Console console;
    termios before = console.settings();
    WineProgram run("hexsend-1200", {{"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}}, console.programSide(),
        console.programSide());
    ASSERT_TRUE(waitForShown(console, "Anzahl der Ports: 1\n")) << shown(console);
    for (int i = 0; i < 500 && sttySpeed(line.path()) != "1200"; i++)
        usleep(10 * 1000);
    usleep(300 * 1000);
    line.send("=");
    ASSERT_TRUE(line.waitForBytes(20, 10000));
    console.type("\x03");
    EXPECT_EQ(run.wait(), endedByCtrlC) << run.errors();
    EXPECT_LT(line.received().size(), 400u);
    termios after = console.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

} // namespace

namespace {

// Standard input a pipe: its bytes are the keys, as a terminal sends them,
// and its end ends a program that needs another key, with a word and
// status 1.
TEST_F(WaysOut, KeysFromAPipeAndThePipesEnd)
{
    struct Case {
        std::string keys;
        int status;
        std::string sent;
        std::string errors;
    };
    const Case cases[] = {
        {"cx", 0, "\xFE\x01", ""},
        {"eAb\x1b" "x", 0, "Ab\x1b", ""},
        {"eAb\x1b", 1, "Ab\x1b", "keyboard input ended\r\n"},
        // Decoded as a terminal's keys: a cursor key's sequence, Backspace.
        {"e\x1b[A\x7f\x1b" "x", 0, std::string("\0H\b\x1b", 4), ""},
        {"", 1, "", "keyboard input ended\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.keys));
        Line line;
        pointPort(1, line.path());
        int keys[2];
        ASSERT_EQ(pipe(keys), 0);
        ASSERT_EQ(write(keys[1], c.keys.data(), c.keys.size()), (ssize_t)c.keys.size());
        close(keys[1]);
        WineProgram run("panelctl", {{"COM2", ""}}, keys[0], -1);
        close(keys[0]);
        EXPECT_EQ(run.wait(), c.status) << run.errors();
        EXPECT_EQ(run.errors(), c.errors);
        line.settle(100);
        EXPECT_EQ(hex(line.receivedText()), hex(c.sent));
    }
}

} // namespace

namespace {

// With the missing port already told, the keyboard's end says how the
// program ends rather than reading as a second cause.
TEST_F(WaysOut, ThePipesEndAfterAMissingPortIsToldAsHowTheRunEnds)
{
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    close(keys[1]);
    WineProgram run("panelctl", {{"COM1", ""}, {"COM2", ""}}, keys[0], -1);
    close(keys[0]);
    EXPECT_EQ(run.wait(), 1) << run.errors();
    EXPECT_NE(run.errors().find("COM1"), std::string::npos) << run.errors();
    EXPECT_NE(run.errors().find("keyboard input ended as well, so the program ends here\r\n"), std::string::npos)
        << run.errors();
}

} // namespace
