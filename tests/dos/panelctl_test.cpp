// PANELCTL.COM in the emulated PC, the test playing the display: the menu,
// each instruction as 0xFE, a 100 ms pause and its byte, and text mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/dos/emulated_pc.h"
#include "tests/dos/line_peer.h"

using dostest::EmulatedPc;
using dostest::LinePeer;

namespace {

const std::string portReport =
    "\r\nPort #0: 3F8\r\nPort #1: 2F8\r\nPort #2: 0\r\nAnzahl der Ports: 2\r\n";
const std::string menu =
    "\r\n\r\n\te ... enter text\r\n\tc ... clear LCD screen\r\n\tf ... turn off LCD\r\n"
    "\tn ... turn on LCD\r\n\ts ... small LCD cursor\r\n\tb ... big LCD cursor\r\n"
    "\tL ... shift left characters\r\n\tR ... shift right characters\r\n"
    "\tl ... write left characters\r\n\tr ... write right characters\r\n\tx ... exit\r\n\r\n"
    "\tyour choice: ";

std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

TEST(Panelctl, EachInstructionKeySendsPrefixPauseAndItsByte)
{
    const std::vector<std::string> keys = {"c", "h", "L", "l", "R", "r", "f", "n", "s", "b"};
    const std::string codes = "\x01\x02\x07\x06\x05\x04\x08\x0C\x0E\x0F";
    EmulatedPc pc("PANELCTL.COM");
    LinePeer display(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    // Keys wider apart than the pause, so no key falls into one.
    ASSERT_TRUE(pc.type(keys, 250));
    ASSERT_TRUE(display.waitForBytes(2 * codes.size(), 3000)) << "received: " << display.receivedText().size();
    ASSERT_TRUE(pc.type({"x"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    std::string expected;
    for (char code : codes)
        expected += std::string("\xFE") + code;
    EXPECT_EQ(display.receivedText(), expected);
    EXPECT_EQ(run.output, portReport + repeated(menu, keys.size() + 1));
    EXPECT_EQ(run.screen, "chLlRrfnsbx\n"); // getche's echo, outside standard output
    EXPECT_EQ(run.uart, "divisor=24 lcr=13");

    // The pause measured here: the emulator may run its 1 ms slices late and
    // then several at once, so on a busy machine one pause can show well
    // short of 100 ms. Without the pause the byte follows within a few ms.
    std::vector<LinePeer::Byte> bytes = display.received();
    ASSERT_EQ(bytes.size(), expected.size());
    std::vector<long long> pauses;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        pauses.push_back(bytes[i + 1].atUs - bytes[i].atUs);
        EXPECT_GE(pauses.back(), 50000) << "pause after the prefix for key " << keys[i / 2];
    }
    std::sort(pauses.begin(), pauses.end());
    EXPECT_GE(pauses[pauses.size() / 2], 95000) << "median pause in us";
}

// Cursor and function keys come as two codes, 0xE0 or 0 and the scan code,
// and go out as such.
TEST(Panelctl, TextModeSendsKeysAsTypedUpToEscape)
{
    EmulatedPc pc("PANELCTL.COM");
    LinePeer display(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    ASSERT_TRUE(pc.type({"e", "A", "b", "space", "Up", "F1", "Escape"}));
    ASSERT_TRUE(display.waitForBytes(8, 3000)) << "received: " << display.receivedText();
    ASSERT_TRUE(pc.type({"x"}));
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(display.receivedText(), std::string("Ab \xE0\x48\x00\x3B\x1B", 8));
    EXPECT_EQ(run.output, portReport + menu + "\r\n\r\nESC for abort\r\n" + menu);
    EXPECT_EQ(run.screen, "eAb \xE0H ;\x1Bx\n"); // the 0 shows as a blank
}

} // namespace
