// The loader's .COM builds in the emulated PC, the test playing the
// board: prompt wait, the file byte for byte 10 ms apart, the answers to ":",
// the key that ends it; and the message when there is nothing to send.
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/dos/emulated_pc.h"
#include "tests/dos/line_peer.h"
#include "tests/harness/builds.h"

using dostest::EmulatedPc;
using dostest::LinePeer;

namespace {

const std::string portReport = "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 0\nAnzahl der Ports: 2\n";
const std::string noFileOrPrompt = "Fehler: HexFile nicht geoeffnet, kein Prompt.";

// DOS text: CR LF line ends, and 0x1A ends the file; behind it lies junk.
const std::string hexFile = ":0400000001020304F2\r\n:02001000AA55EF\r\n:00000001FF\r\n\x1A:0100000055AA\r\n";
const std::string hexSent = ":0400000001020304F2\n:02001000AA55EF\n:00000001FF\n";

using harness::Build;

// The build's speed as divisor of 115200 baud, 8N1, as UARTCFG.COM reports it.
std::string uartSettings(const Build& b)
{
    return "divisor=" + std::to_string(115200 / b.baud) + " lcr=13";
}

class HexsendBuild : public ::testing::TestWithParam<Build> {};

TEST_P(HexsendBuild, SendsTheFileAfterThePromptAndAnswersEachColon)
{
    EmulatedPc::Options options;
    options.program = GetParam().dosName;
    options.stdoutToFile = false; // the screen shows both standard output and putch
    options.driveD["FILE.HEX"] = hexFile;
    EmulatedPc pc(options);
    LinePeer board(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();

    // Bytes before the prompt are only shown; 0xFF not even that.
    board.send("hello\xFF\r\n");
    EXPECT_FALSE(board.waitForBytes(1, 300)) << "sent before the prompt: " << board.receivedText();
    board.send("=");
    ASSERT_TRUE(board.waitForBytes(hexSent.size(), 5000)) << "received: " << board.receivedText();
    std::vector<LinePeer::Byte> file = board.received();

    board.send("ok\r\n:");
    ASSERT_TRUE(board.waitForTail("/2000\r", 3000)) << "received: " << board.receivedText();
    board.send("::");
    ASSERT_TRUE(board.waitForTail("/2000\r/2000\r/2000\r", 3000)) << "received: " << board.receivedText();
    ASSERT_TRUE(pc.type({"q"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(board.receivedText(), hexSent + "/2000\r/2000\r/2000\r");
    EXPECT_EQ(run.screen, portReport + "\n\nhello\n=\n" + hexSent + "ok\n:::\n");
    EXPECT_EQ(run.uart, uartSettings(GetParam()));

    // At least 10 ms per byte, measured here, behind a TCP hop: the emulator
    // runs in 1 ms slices and may catch up a few of them at once, so the
    // whole transfer and the typical gap are judged, with room for that.
    ASSERT_EQ(file.size(), hexSent.size());
    std::vector<long long> gaps;
    for (size_t i = 1; i < file.size(); i++)
        gaps.push_back(file[i].atUs - file[i - 1].atUs);
    long long spanUs = file.back().atUs - file.front().atUs;
    EXPECT_GE(spanUs, 10000LL * (long long)gaps.size() - 25000) << "whole transfer in " << spanUs << " us";
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_GE(gaps[gaps.size() / 2], 8000) << "median gap in us";
}

INSTANTIATE_TEST_SUITE_P(Speeds, HexsendBuild, ::testing::ValuesIn(harness::loaderBuilds()),
    [](const auto& test) { return test.param.dosStem(); });

TEST(Hexsend, MissingFileIsReportedAndTheTerminalStillAnswers)
{
    EmulatedPc pc("HEXS9600.COM");
    LinePeer board(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    board.send("=");
    EXPECT_FALSE(board.waitForBytes(1, 300)) << "sent without a file: " << board.receivedText();
    board.send(":");
    ASSERT_TRUE(board.waitForTail("/2000\r", 3000)) << "received: " << board.receivedText();
    ASSERT_TRUE(pc.type({"space"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 1) << "nothing was loaded";
    EXPECT_EQ(board.receivedText(), "/2000\r");
    EXPECT_EQ(run.output, "\r\nPort #0: 3F8\r\nPort #1: 2F8\r\nPort #2: 0\r\nAnzahl der Ports: 2\r\n\r\n\r\n=\r\n:");
    EXPECT_EQ(run.screen, noFileOrPrompt + "\n");
}

// The key ends the prompt wait and, still waiting, the terminal step too.
TEST(Hexsend, KeyDuringThePromptWaitEndsTheRunWithoutSending)
{
    EmulatedPc::Options options;
    options.program = "HEXS4800.COM";
    options.driveD["FILE.HEX"] = hexFile;
    EmulatedPc pc(options);
    LinePeer board(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    board.send("hello");
    ASSERT_TRUE(pc.type({"q"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 1) << "nothing was loaded";
    EXPECT_EQ(board.receivedText(), "");
    EXPECT_EQ(run.screen, noFileOrPrompt + "\n");
}

} // namespace
