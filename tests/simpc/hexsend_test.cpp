// hexsend (the 9600 baud build) in the test process, on the simulated PC.
#include <gtest/gtest.h>

#include "tests/simpc/program_run.h"
#include "tests/simpc/programs.h"
#include "tests/simpc/sim_pc.h"

using simpc::freshPc;
using simpc::Kind;
using simpc::SimPc;

namespace {

const std::string start = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n\n\n";
const std::string noFileOrPrompt = "Fehler: HexFile nicht geoeffnet, kein Prompt.\n";

class Hexsend : public testing::Test {
protected:
    void SetUp() override { pc.setPortTable(0x3F8); }

    bool readTheLine() const
    {
        for (const std::string& a : pc.accesses())
            if (a.rfind("in 3F8 ", 0) == 0)
                return true;
        return false;
    }

    SimPc& pc = freshPc();
};

TEST_F(Hexsend, EveryFileReadIncludingTheEndIsPrecededByTheByteDelay)
{
    pc.setTextFile("AB\r\nC");
    pc.receive("=");
    pc.pressKeyWhenLineDrained('k');

    simpc::Run run = simpc::runProgram(hexsendMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, start + "=\n\n");
    EXPECT_EQ(pc.putchOutput(), "ABC");
    EXPECT_EQ(pc.sent(), "AB\nC");
    EXPECT_EQ(pc.comInits(), (std::vector<SimPc::ComInit>{{0, PROGRAM_LINE_PARAM}}));
    EXPECT_EQ(pc.openedPath(), "d:\\file.hex");
    EXPECT_EQ(pc.timeline({Kind::Delay, Kind::Getc, Kind::Close}),
        (std::vector<std::string>{"delay 10", "getc 41", "delay 10", "getc 42", "delay 10", "getc 0A",
            "delay 10", "getc 43", "delay 10", "getc EOF", "close", "delay 100"}));
}

TEST_F(Hexsend, AFailedWriteStopsTheTransferAndTheTerminalStillFollows)
{
    pc.setTextFile("AB\r\nC\r\n");
    pc.receive("=:");
    // At the second file byte the wait's read shows the transmitter empty,
    // serWrite's own read does not.
    pc.scriptStatus({0x60, 0x20}, 1);
    pc.pressKeyWhenLineDrained('k');

    simpc::Run run = simpc::runProgram(hexsendMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 1) << "nothing or not all of the file went out";
    EXPECT_EQ(run.err, "Fehler: beim Schreiben auf SER0.\n");
    EXPECT_EQ(run.out, start + "=\n:");
    EXPECT_EQ(pc.putchOutput(), "AB");
    EXPECT_EQ(pc.sent(), "A/2000\r");
    EXPECT_FALSE(pc.fileOpen());
    EXPECT_EQ(pc.timeline({Kind::Getc, Kind::Close, Kind::Out}),
        (std::vector<std::string>{"getc 41", "out 3F8 41", "getc 42", "close", "out 3F8 2F", "out 3F8 32",
            "out 3F8 30", "out 3F8 30", "out 3F8 30", "out 3F8 0D"}));
    EXPECT_EQ(pc.keysLeft(), 0u);
}

TEST_F(Hexsend, AKeyDuringThePromptWaitSendsNothingAndAlsoEndsTheTerminal)
{
    pc.setTextFile("A\n");
    pc.receive("=:");
    pc.pressKeys("k");

    simpc::Run run = simpc::runProgram(hexsendMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 1) << "nothing or not all of the file went out";
    EXPECT_EQ(run.err, noFileOrPrompt) << "the file exists, the message comes all the same";
    EXPECT_EQ(run.out, start + "\n");
    EXPECT_EQ(pc.sent(), "");
    EXPECT_FALSE(readTheLine()) << "neither the prompt wait nor the terminal took a byte";
    EXPECT_TRUE(pc.timeline({Kind::Getc}).empty());
    EXPECT_FALSE(pc.fileOpen());
    EXPECT_EQ(pc.timeline({Kind::Delay}), std::vector<std::string>{"delay 100"});
    EXPECT_EQ(pc.timeline({Kind::Getch}), std::vector<std::string>{"getch 6B"});
}

TEST_F(Hexsend, AKeyPressedWhileThePromptIsOnItsWayLetsTheFileGoAndEndsTheTerminal)
{
    pc.setTextFile("A\n");
    // The key is pressed during the wait, and the byte then read is "=".
    pc.pressKeys("k", 2);
    pc.receive("=:", 2);

    simpc::Run run = simpc::runProgram(hexsendMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, start + "=\n\n");
    EXPECT_EQ(pc.sent(), "A\n") << "the : behind the prompt is not answered";
    EXPECT_EQ(pc.timeline({Kind::Getch}), std::vector<std::string>{"getch 6B"});
}

TEST_F(Hexsend, AFileThatCannotBeOpenedGivesTheMessageAndTheTerminal)
{
    pc.textFileCannotBeOpened();
    pc.receive("=:");
    pc.pressKeyWhenLineDrained('k');

    simpc::Run run = simpc::runProgram(hexsendMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 1) << "nothing or not all of the file went out";
    EXPECT_EQ(run.err, noFileOrPrompt);
    EXPECT_EQ(run.out, start + "=\n:");
    EXPECT_EQ(pc.sent(), "/2000\r");
    EXPECT_TRUE(pc.timeline({Kind::Close}).empty()) << "no file, nothing to close";
}

} // namespace
