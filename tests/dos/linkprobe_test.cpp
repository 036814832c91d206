// LINKPROB.COM in the emulated PC: DOSBox's own BIOS table, the three speed
// keys, and a carriage return on the line for each y.
#include <gtest/gtest.h>

#include "tests/dos/emulated_pc.h"
#include "tests/dos/line_peer.h"

using dostest::EmulatedPc;
using dostest::LinePeer;

namespace {

const std::string portReport =
    "\r\nPort #0: 3F8\r\nPort #1: 2F8\r\nPort #2: 0\r\nAnzahl der Ports: 2\r\n";
const std::string speedQuestion = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\r\n";
const std::string exitOrPrompt = "'x' for exit, 'y' for prompt\r\n";

struct SpeedCase {
    const char* key;
    const char* uart; // divisor of 115200 baud, 8N1
};

void PrintTo(const SpeedCase& c, std::ostream* os)
{
    *os << "key " << c.key;
}

class LinkprobeSpeed : public ::testing::TestWithParam<SpeedCase> {};

// A key that is no speed comes first and is dropped without a word.
TEST_P(LinkprobeSpeed, ReportsPortsSetsSpeedAndSendsCarriageReturnPerY)
{
    EmulatedPc pc("LINKPROB.COM");
    LinePeer board(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    ASSERT_TRUE(pc.type({"q", GetParam().key}));
    ASSERT_TRUE(pc.type({"y", "y", "y"}));
    ASSERT_TRUE(board.waitForBytes(3, 5000)) << "received: " << board.receivedText().size() << " bytes";
    ASSERT_TRUE(pc.type({"x"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, portReport + speedQuestion + exitOrPrompt + "###");
    EXPECT_EQ(board.receivedText(), "\r\r\r");
    EXPECT_EQ(run.uart, GetParam().uart);
}

INSTANTIATE_TEST_SUITE_P(Keys, LinkprobeSpeed,
    ::testing::Values(SpeedCase{"a", "divisor=48 lcr=13"}, SpeedCase{"b", "divisor=24 lcr=13"},
        SpeedCase{"c", "divisor=12 lcr=13"}),
    [](const auto& test) { return std::string("key_") + test.param.key; });

TEST(Linkprobe, XRightAfterTheSpeedSendsNothing)
{
    EmulatedPc pc("LINKPROB.COM");
    LinePeer board(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    ASSERT_TRUE(pc.type({"b", "x"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, portReport + speedQuestion + exitOrPrompt);
    EXPECT_EQ(board.receivedText(), "");
}

} // namespace
