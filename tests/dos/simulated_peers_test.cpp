// The DOS programs against the project's simulated board and display, each
// connected to the emulated PC's COM1: the same peers as on Linux.
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/dos/emulated_pc.h"
#include "tests/dos/simulated_peer.h"
#include "tests/harness/board_process.h"
#include "tests/harness/builds.h"
#include "tests/harness/state_file.h"

using dostest::EmulatedPc;
using dostest::SimulatedPeer;
using harness::Build;

namespace {

// Three records, CR LF line ends as a DOS editor leaves them, and 0x1A.
const std::string hexFile = ":0400000001020304F2\r\n:02001000AA55EF\r\n:00000001FF\r\n\x1A";
const std::string hexSent = ":0400000001020304F2\n:02001000AA55EF\n:00000001FF\n";

// Once the board has the file and the command: a key ends the run with
// status 0; the board received those and nothing else, and loaded all three
// records.
template <typename Board> void endAfterTheLoad(EmulatedPc& pc, Board& board, EmulatedPc::Outcome& run)
{
    ASSERT_TRUE(pc.type({"q"}));
    run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(board.receivedText(), hexSent + "/2000\r");
    EXPECT_NE(board.report().find("loaded 6 bytes in 3 records, 0 errors"), std::string::npos) << board.report();
}

// The slowest and the fastest of the loader's builds.
const Build slowestAndFastest[] = {harness::slowestLoader(), harness::fastestLoader()};

std::string buildName(const ::testing::TestParamInfo<Build>& test)
{
    return test.param.dosStem();
}

class HexsendWithBoard : public ::testing::TestWithParam<Build> {};

TEST_P(HexsendWithBoard, LoadsTheFileAndStartsTheRun)
{
    EmulatedPc::Options options;
    options.program = GetParam().dosName;
    options.driveD["FILE.HEX"] = hexFile;
    EmulatedPc pc(options);
    SimulatedPeer board("boardsim", pc.comPort(), {"--banner", "\\r\\nboard up\\r\\n", "--quit-after-run"});
    ASSERT_TRUE(pc.runProgram()) << pc.problem() << "\nboard: " << board.report();

    ASSERT_TRUE(board.waitForReceivedTail("/2000\r", 5000))
        << "board received: " << board.receivedText() << "\nboard: " << board.report();
    EXPECT_TRUE(board.ended(5000)) << "board: " << board.report();
    EmulatedPc::Outcome run;
    ASSERT_NO_FATAL_FAILURE(endAfterTheLoad(pc, board, run));
    // What the board said reaches the screen through standard output.
    EXPECT_NE(run.output.find("board up\r\r\n="), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("loaded 6 bytes in 3 records, 0 errors\r\r\n:/2000"), std::string::npos)
        << run.output;

    std::vector<dostest::LinePeer::Byte> file = board.received();
    ASSERT_GE(file.size(), hexSent.size());
    file.resize(hexSent.size());
    long long spanUs = file.back().atUs - file.front().atUs;
    EXPECT_GE(spanUs, 10000LL * (long long)(file.size() - 1) - 25000) << "whole transfer in " << spanUs << " us";
}

INSTANTIATE_TEST_SUITE_P(Speeds, HexsendWithBoard, ::testing::ValuesIn(slowestAndFastest), buildName);

// As on a PC of today: DOSBox opens a tty of the host for the emulated COM1
// (here the simulated board's pty; on a user's PC its own port or an adapter)
// and hands the program's UART settings on to it.
class HexsendOnAHostPort : public ::testing::TestWithParam<Build> {};

TEST_P(HexsendOnAHostPort, LoadsTheBoardAndSetsTheHostLine)
{
    harness::BoardProcess board({"--banner", "\\r\\nboard up\\r\\n", "--quit-after-run"});
    EmulatedPc::Options options;
    options.program = GetParam().dosName;
    options.driveD["FILE.HEX"] = hexFile;
    options.com1Device = board.linePath();
    EmulatedPc pc(options);
    ASSERT_TRUE(pc.runProgram()) << pc.problem() << "\nboard: " << board.report();

    ASSERT_TRUE(board.waitForReceivedTail("/2000\r", 10000))
        << "board received: " << board.receivedText() << "\nboard: " << board.report() << pc.emulatorLog();
    EmulatedPc::Outcome run;
    ASSERT_NO_FATAL_FAILURE(endAfterTheLoad(pc, board, run));
    EXPECT_NE(board.report().find("the far end set the line to " + std::to_string(GetParam().baud) + " 8N1"),
        std::string::npos)
        << board.report();
    // The board's echo of the answer may still be on its way at the key.
    EXPECT_NE(run.output.find("loaded 6 bytes in 3 records, 0 errors\r\r\n:"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Speeds, HexsendOnAHostPort, ::testing::ValuesIn(slowestAndFastest), buildName);

TEST(PanelctlWithDisplay, TextAndInstructionsShowOnTheDisplay)
{
    EmulatedPc pc("PANELCTL.COM");
    SimulatedPeer display("lcdsim", pc.comPort(), {"--no-draw", "--size", "16x2", "--state", "@DIR@/state"});
    std::string state = display.path("state");
    ASSERT_TRUE(pc.runProgram()) << pc.problem() << "\ndisplay: " << display.report();
    ASSERT_TRUE(pc.type({"c", "n", "e", "H", "i", "Escape"}, 250));
    ASSERT_TRUE(pc.type({"b"}, 250));
    EXPECT_TRUE(harness::waitForStateField(state, "blink", "on", 3000)) << display.report();
    ASSERT_TRUE(pc.type({"x"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(display.receivedText(), "\xFE\x01\xFE\x0CHi\x1B\xFE\x0F");
    EXPECT_EQ(harness::stateField(state, "line0").substr(0, 3), "|Hi");
    EXPECT_EQ(harness::stateField(state, "display"), "on");
    EXPECT_EQ(harness::stateField(state, "cursor"), "on");

    std::vector<dostest::LinePeer::Byte> bytes = display.received();
    for (size_t i = 0; i + 1 < bytes.size(); i++) {
        if (bytes[i].value == 0xFE) {
            EXPECT_GE(bytes[i + 1].atUs - bytes[i].atUs, 90000) << "pause after the prefix at byte " << i;
        }
    }
}

} // namespace
