// linkprobe.exe under Wine: the port report, and the three speeds.
#include <gtest/gtest.h>

#include "tests/harness/console.h"
#include "tests/harness/line.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace wine;

namespace {

const std::string speedMenu = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n";

using Linkprobe = WineTier;

// The prefix lists COM1 and COM2: unset, each is Windows' port of that
// name; set but empty, it is no port, and the first 0 ends the table.
TEST_F(Linkprobe, ReportsThePortsWindowsListsUnlessASettingLeavesThemOut)
{
    struct Case {
        std::map<std::string, std::string> env;
        std::string report;
    };
    const Case cases[] = {
        {{}, "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 0\nAnzahl der Ports: 2\n"},
        {{{"COM2", ""}}, "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n"},
        {{{"COM1", ""}}, "\nPort #0: 0\nAnzahl der Ports: 0\n"},
    };
    Line line1, line2;
    pointPort(1, line1.path());
    pointPort(2, line2.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Console console;
        WineProgram run("linkprobe", c.env, console.programSide(), console.programSide());
        ASSERT_TRUE(waitForShown(console, speedMenu)) << shown(console);
        EXPECT_EQ(shown(console), c.report + speedMenu);
        console.type("a");
        if (c.env.count("COM1")) {
            EXPECT_TRUE(run.waitForErrors("COM1: no serial port stands for this port; set COM1 to one"))
                << run.errors();
        }
        ASSERT_TRUE(waitForShown(console, "'x' for exit")) << shown(console);
        console.type("x");
        EXPECT_EQ(run.wait(), 0) << run.errors();
    }
}

TEST_F(Linkprobe, SetsTheSpeedPickedByKeyAndSendsACarriageReturnForEachY)
{
    struct Case {
        std::string key;
        std::string speed;
    };
    for (const Case& c : {Case{"a", "2400"}, Case{"b", "4800"}, Case{"c", "9600"}}) {
        SCOPED_TRACE(c.speed);
        Line line;
        pointPort(1, line.path());
        Console console;
        WineProgram run("linkprobe", {{"COM2", ""}}, console.programSide(), console.programSide());
        ASSERT_TRUE(waitForShown(console, speedMenu)) << shown(console);
        console.type(c.key);
        ASSERT_TRUE(waitForShown(console, "'x' for exit, 'y' for prompt\n")) << shown(console);
        EXPECT_EQ(sttySpeed(line.path()), c.speed);
        EXPECT_EQ(baudOf(line.settings()), (unsigned)std::stoi(c.speed));
        console.type("y");
        ASSERT_TRUE(line.waitForBytes(1));
        console.type("y");
        ASSERT_TRUE(line.waitForBytes(2));
        EXPECT_EQ(line.receivedText(), "\r\r");
        ASSERT_TRUE(waitForShown(console, "prompt\n##")) << shown(console);
        console.type("x");
        EXPECT_EQ(run.wait(), 0) << run.errors();
        EXPECT_EQ(run.errors(), "");
    }
}

} // namespace

namespace {

// COM1 set to another Windows port's name: that port, in any of the forms
// Windows takes.
TEST_F(Linkprobe, ASettingNamesTheWindowsPortToUse)
{
    for (const char* setting : {"COM2", "com2", "\\\\.\\COM2"}) {
        SCOPED_TRACE(setting);
        Line line1, line2;
        pointPort(1, line1.path());
        pointPort(2, line2.path());
        Console console;
        WineProgram run("linkprobe", {{"COM1", setting}, {"COM2", ""}}, console.programSide(),
            console.programSide());
        ASSERT_TRUE(waitForShown(console, speedMenu)) << shown(console);
        console.type("b");
        ASSERT_TRUE(waitForShown(console, "'x' for exit")) << shown(console);
        EXPECT_EQ(sttySpeed(line2.path()), "4800");
        console.type("y");
        ASSERT_TRUE(line2.waitForBytes(1));
        console.type("x");
        EXPECT_EQ(run.wait(), 0) << run.errors();
        EXPECT_EQ(line1.received().size(), 0u);
    }
}

// A port Windows lists whose device has gone: one line naming it, status 1.
TEST_F(Linkprobe, APortWhoseDeviceIsMissingEndsItWithOneLine)
{
    pointPort(1, "");
    Console console;
    WineProgram run("linkprobe", {{"COM2", ""}}, console.programSide(), console.programSide());
    ASSERT_TRUE(waitForShown(console, speedMenu)) << shown(console);
    console.type("a");
    EXPECT_EQ(run.wait(), 1);
    const std::string& errors = run.errors();
    EXPECT_EQ(errors.find("COM1 (\\\\.\\COM1): cannot open"), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

} // namespace
