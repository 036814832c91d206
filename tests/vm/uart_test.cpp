// The programs on the kernel's 8250 driver, through the guest's 16550 UARTs.
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

#include "tests/dos/line_peer.h"
#include "tests/dos/simulated_peer.h"
#include "tests/harness/builds.h"
#include "tests/harness/state_file.h"
#include "tests/vm/booted_guest.h"

namespace vmtest {
namespace {

class Uart : public BootedGuest {};

TEST_F(Uart, PortReportListsTheRealUartsAndNotTheConsole)
{
    guest->start("report", programCommand("linkprobe"));
    ASSERT_TRUE(guest->waitForScreen("report", "select baud rate", 30000)) << guest->screen("report");
    guest->type("a");
    ASSERT_TRUE(guest->waitForScreen("report", "'x' for exit", 10000)) << guest->screen("report");
    guest->type("x");
    Guest::Result run = guest->finish("report", 10000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    // ttyS3 is the console; the three UARTs before it are COM1..COM3 at
    // the bases the kernel found.
    EXPECT_EQ(withoutCr(run.screen).substr(0, 87),
        "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 3E8\nPort #3: 0\nAnzahl der Ports: 3\nselect baud rate");
    EXPECT_TRUE(run.errors.empty()) << run.errors[0];
}

TEST_F(Uart, LinkprobeSetsTheUartToEachSpeed)
{
    const struct {
        const char* key;
        const char* speed;
    } cases[] = {{"a", "speed 2400 baud"}, {"b", "speed 4800 baud"}, {"c", "speed 9600 baud"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        dostest::LinePeer board(guest->uartPort(0), 10000);
        std::string tag = std::string("probe") + c.key;
        guest->start(tag, programCommand("linkprobe", "/dev/ttyS0"));
        ASSERT_TRUE(guest->waitForScreen(tag, "select baud rate", 30000));
        guest->type(c.key);
        ASSERT_TRUE(guest->waitForScreen(tag, "'x' for exit", 10000));
        guest->type("y");
        EXPECT_TRUE(board.waitForBytes(1, 10000));
        ASSERT_TRUE(guest->waitForScreen(tag, "prompt\r\n#", 10000));
        guest->type("x");
        Guest::Result run = guest->finish(tag, 10000);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(board.receivedText(), "\r");
        EXPECT_NE(guest->shell("stty -F /dev/ttyS0").find(c.speed), std::string::npos);
    }
}

TEST_F(Uart, HexsendLoadsTheWholeFile)
{
    for (const harness::Build& build : {harness::slowestLoader(), harness::fastestLoader()}) {
        const std::string& program = build.name;
        SCOPED_TRACE(program);
        std::string tag = "load" + std::to_string(build.baud);
        ASSERT_TRUE(startLoader(*guest, program, "/dev/ttyS0", tag)) << guest->screen(tag);
        // The board comes on once the line is set up: what a UART got before
        // that is not the answer to anything the program sent.
        dostest::SimulatedPeer board("boardsim", guest->uartPort(0), {"--quit-after-run"});
        EXPECT_TRUE(board.waitForReport("run over", 60000)) << board.report();
        EXPECT_EQ(board.receivedText(), loadFile() + "/2000\r");
        EXPECT_NE(board.report().find("0 errors"), std::string::npos) << board.report();
        std::cout << program << " in the guest: " << paceMsPerByte(board.received(), 0, loadFile().size())
                  << " ms per byte\n";
        guest->type("q");
        Guest::Result run = guest->finish(tag, 10000);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.screen.find(":/2000"), std::string::npos) << run.screen;
    }
}

TEST_F(Uart, PanelctlInstructionsReachTheDisplay)
{
    dostest::SimulatedPeer display("lcdsim", guest->uartPort(2), {"--no-draw", "--state", "@DIR@/state"});
    guest->start("panel", programCommand("panelctl", "/dev/ttyS2"));
    ASSERT_TRUE(guest->waitForScreen("panel", "your choice: ", 30000)) << guest->screen("panel");
    // Each key waits for its bytes, so the pauses are the program's alone.
    guest->type("c");
    ASSERT_TRUE(display.waitForReceivedTail("\xFE\x01", 10000)) << display.receivedText();
    guest->type("f");
    ASSERT_TRUE(display.waitForReceivedTail("\xFE\x08", 10000)) << display.receivedText();
    guest->type("n");
    ASSERT_TRUE(display.waitForReceivedTail("\xFE\x0C", 10000)) << display.receivedText();
    guest->type("e");
    ASSERT_TRUE(guest->waitForScreen("panel", "ESC for abort", 10000));
    guest->type("Hi\x1b");
    ASSERT_TRUE(display.waitForReceivedTail("Hi\x1b", 10000)) << display.receivedText();
    guest->type("x");
    Guest::Result run = guest->finish("panel", 10000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(display.receivedText(), "\xFE\x01\xFE\x08\xFE\x0CHi\x1b");
    EXPECT_EQ(harness::stateField(display.path("state"), "line0").substr(0, 3), "|Hi");

    // 100 ms between the prefix and its instruction. The host sees the bytes
    // through the emulated UART, which may hold one back a little: each
    // pause has a loose floor, the median a tight one. Without the pause the
    // instruction follows within a few milliseconds.
    std::vector<dostest::LinePeer::Byte> bytes = display.received();
    ASSERT_GE(bytes.size(), 6u);
    std::vector<long long> pauses;
    for (size_t i = 0; i < 6; i += 2) {
        pauses.push_back(bytes[i + 1].atUs - bytes[i].atUs);
        EXPECT_GE(pauses.back(), 50000) << "pause after prefix " << i / 2;
    }
    std::sort(pauses.begin(), pauses.end());
    EXPECT_GE(pauses[1], 90000) << "median pause in us";
}

} // namespace
} // namespace vmtest
