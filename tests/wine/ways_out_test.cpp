// Ctrl-C under Wine: the program ends and the terminal is as it was.
#include <gtest/gtest.h>

#include "tests/harness/console.h"
#include "tests/harness/line.h"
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

} // namespace
