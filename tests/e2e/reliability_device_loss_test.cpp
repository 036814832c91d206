// The far end of the line goes away (adapter unplugged, pty closed) in each
// phase of each program: one line on standard error naming port, device and
// reason, status 1 (0 for a loader whose file had gone out whole), the
// terminal restored, and at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdio.h>

#include "tests/e2e/reliability_support.h"

using namespace harness;
using namespace reliability;

namespace {

// Generous for a loaded machine; the figure printed is what counts.
const int promptlyMs = 2000;

struct Session : Setup {
    // Hangs the line up and checks how the program ends.
    void loseLine(const char* phase, int status = 1)
    {
        SCOPED_TRACE(phase);
        long long lostUs = monotonicUs();
        line.hangUp();
        ASSERT_EQ(run->wait(promptlyMs + 1000), status) << run->errors();
        long long tookUs = run->endedUs() - lostUs;
        printf("[ figure   ] %s: ended %.1f ms after the line was lost\n", phase, tookUs / 1000.0);
        EXPECT_LT(tookUs, promptlyMs * 1000LL);

        const std::string prefix = "COM1 (" + line.path() + "): ";
        const std::string& errors = run->errors();
        EXPECT_EQ(errors.rfind(prefix, 0), 0u) << errors;
        EXPECT_GT(errors.size(), prefix.size() + 1) << "no reason given: " << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not exactly one line: " << errors;
        EXPECT_EQ(errors.find("Fehler"), std::string::npos) << errors;
        EXPECT_TRUE(sameModes(console.settings(), before));
    }
};

const std::string linkprobeHint = "'x' for exit, 'y' for prompt\n";

TEST(DeviceLoss, LinkprobeWaitingForAKey)
{
    Session s;
    s.start("linkprobe");
    s.console.type("c");
    ASSERT_TRUE(s.console.waitFor(linkprobeHint));
    s.console.settle(20);
    s.loseLine("linkprobe waiting for a key");
}

// linkprobe opens the line only once the speed is chosen: a line lost
// before that is found when it opens it.
TEST(DeviceLoss, LinkprobeLineGoneBeforeItOpensIt)
{
    Session s;
    s.start("linkprobe");
    ASSERT_TRUE(s.console.waitFor("9600\n"));
    s.line.hangUp();
    s.console.type("c");
    EXPECT_EQ(s.run->wait(), 1);
    EXPECT_EQ(s.run->errors().rfind("COM1 (" + s.line.path() + "): ", 0), 0u) << s.run->errors();
    EXPECT_EQ(s.run->errors().find('\n'), s.run->errors().size() - 1) << s.run->errors();
    EXPECT_TRUE(sameModes(s.console.settings(), s.before));
}

TEST(DeviceLoss, LinkprobeWhileWriting)
{
    Session s;
    s.start("linkprobe");
    s.console.type("a"); // 2400 baud: a hundred carriage returns take 420 ms
    ASSERT_TRUE(s.console.waitFor(linkprobeHint));
    s.console.type(std::string(100, 'y'));
    ASSERT_TRUE(s.line.waitForBytes(10));
    s.loseLine("linkprobe writing");
}

TEST(DeviceLoss, HexsendWaitingForThePrompt)
{
    Session s;
    s.drive.write("file.hex", ":00000001FF\n");
    ASSERT_TRUE(s.startLoader());
    s.line.send("booting");
    ASSERT_TRUE(s.console.waitFor("booting"));
    s.loseLine("hexsend waiting for the prompt");
}

TEST(DeviceLoss, HexsendSendingTheFile)
{
    Session s;
    s.drive.write("file.hex", ":" + std::string(299, 'A') + "\n");
    ASSERT_TRUE(s.startLoader());
    s.line.send("=");
    ASSERT_TRUE(s.line.waitForBytes(20));
    s.loseLine("hexsend sending the file");
    // What went out is all it showed of the file, give or take the byte in hand.
    size_t shown = std::count(s.console.output().begin(), s.console.output().end(), 'A');
    EXPECT_LT(shown, 300u);
}

TEST(DeviceLoss, HexsendInTheTerminalStep)
{
    Session s;
    s.drive.write("file.hex", ":ok\n");
    ASSERT_TRUE(s.startLoader());
    s.line.send("=");
    ASSERT_TRUE(s.line.waitForBytes(3));
    s.console.settle(150); // past the 100 ms before the terminal step
    s.line.send(":");
    ASSERT_TRUE(s.line.waitForBytes(3 + 6));
    // The file went out whole: the status says it was loaded.
    s.loseLine("hexsend terminal step", 0);
    EXPECT_NE(s.run->errors().find("line lost"), std::string::npos) << s.run->errors();
}

TEST(DeviceLoss, PanelctlInItsMenu)
{
    Session s;
    s.start("panelctl");
    ASSERT_TRUE(s.console.waitFor("\tyour choice: "));
    s.console.settle(20);
    s.loseLine("panelctl menu");
}

TEST(DeviceLoss, PanelctlBetweenPrefixAndInstruction)
{
    Session s;
    s.start("panelctl");
    ASSERT_TRUE(s.console.waitFor("\tyour choice: "));
    s.console.type("c");
    ASSERT_TRUE(s.line.waitForBytes(1)); // 0xFE, then 100 ms before 0x01
    s.loseLine("panelctl between prefix and instruction");
}

TEST(DeviceLoss, PanelctlInTextMode)
{
    Session s;
    s.start("panelctl");
    ASSERT_TRUE(s.console.waitFor("\tyour choice: "));
    s.console.type("e");
    ASSERT_TRUE(s.console.waitFor("ESC for abort\n"));
    s.console.type("ab");
    ASSERT_TRUE(s.line.waitForBytes(2));
    s.loseLine("panelctl text mode, waiting for a key");
}

} // namespace
