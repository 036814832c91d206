// linkprobe on a pty console against a pty line.
#include <gtest/gtest.h>

#include "tests/harness/console.h"
#include "tests/harness/line.h"
#include "tests/harness/lock_file.h"
#include "tests/harness/program.h"

using namespace harness;

namespace {

// Runs linkprobe as a separate process and checks it from both ends: what it prints and reads on
// its console, and what it sets up and sends on the line. The usual order is port report, speed
// question, key, exit hint; tests wait for each text before typing on, because the hint marks the
// point from which they read the line's settings or expect replies to keys. The tests cover the
// keys, the line modes, how ports are counted, and a second program on a line already held.
const std::string speedQuestion = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n";
const std::string exitHint = "'x' for exit, 'y' for prompt\n";

struct Probe {
    Console console;
    Line line;
    // Must stay the last member: its initialiser uses the console and the line's path, and members
    // are built in declaration order.
    Process run{"linkprobe", console, {{"COM1", line.path()}}};

    // A failed ASSERT here leaves only this helper; the calling test carries on, with the failure
    // recorded.
    void askSpeed(char key)
    {
        ASSERT_TRUE(console.waitFor(speedQuestion));
        console.type(std::string(1, key));
        ASSERT_TRUE(console.waitFor(exitHint));
    }
};

TEST(Linkprobe, ReportsPortsAsksForSpeedAndSendsACarriageReturnPerY)
{
    Probe probe;
    termios before = probe.console.settings();
    ASSERT_TRUE(probe.console.waitFor(speedQuestion));
    EXPECT_EQ(probe.console.output(), "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n" + speedQuestion);

    // Keys other than a, b and c are dropped without a word.
    size_t shown = probe.console.output().size();
    probe.console.type("qA");
    // Silence gives no text to wait for, so the test allows 150 ms for a wrong reply to appear.
    probe.console.settle(150);
    EXPECT_EQ(probe.console.output().size(), shown);

    probe.console.type("b");
    ASSERT_TRUE(probe.console.waitFor(exitHint));
    EXPECT_EQ(baudOf(probe.line.settings()), 4800u);

    long long typed = monotonicUs();
    // Three y and one z: the z must add neither a byte on the line nor a # on the screen.
    probe.console.type("yzy");
    probe.console.type("y");
    ASSERT_TRUE(probe.line.waitForBytes(3));
    ASSERT_TRUE(probe.console.waitFor("###"));
    EXPECT_EQ(probe.line.receivedText(), "\r\r\r");
    // Each CR waits for the one before to leave the line: 10 bit times at 4800 baud.
    EXPECT_GE(probe.line.received()[2].atUs - typed, 2 * 10 * 1000000LL / 4800);

    probe.console.type("x");
    EXPECT_EQ(probe.run.wait(), 0);
    probe.line.settle(50);
    EXPECT_EQ(probe.line.received().size(), 3u);
    // An exact match from before the b, so it also shows that none of the typed keys is echoed.
    EXPECT_EQ(probe.console.output().substr(shown), exitHint + "###");
    EXPECT_EQ(probe.run.errors(), "");
    termios after = probe.console.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(Linkprobe, SetsTheLineToTheChosenSpeed)
{
    const std::pair<char, unsigned> cases[] = {{'a', 2400}, {'b', 4800}, {'c', 9600}};
    for (auto [key, baud] : cases) {
        SCOPED_TRACE(key);
        Probe probe;
        probe.askSpeed(key);
        termios tio = probe.line.settings();
        EXPECT_EQ(baudOf(tio), baud);
        EXPECT_EQ(tio.c_cflag & CSIZE, (tcflag_t)CS8);
        EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB));
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
        probe.console.type("x");
        EXPECT_EQ(probe.run.wait(), 0);
        EXPECT_EQ(probe.run.errors(), "");
    }
}

TEST(Linkprobe, ExitRightAfterTheSpeedSendsNothing)
{
    Probe probe;
    probe.askSpeed('c');
    probe.console.type("x");
    EXPECT_EQ(probe.run.wait(), 0);
    probe.line.settle(50);
    EXPECT_TRUE(probe.line.received().empty());
    const std::string& shown = probe.console.output();
    EXPECT_EQ(shown.substr(shown.size() - exitHint.size()), exitHint);
}

TEST(Linkprobe, ReportStopsAtTheFirstMissingPort)
{
    Line second, third, fourth;
    struct Case {
        std::map<std::string, std::string> env;
        std::string report;
    };
    // Counting ends at the first port without a usable line: with COM2 empty, COM3 is not reached
    // and the count stays 1.
    const Case cases[] = {
        {{}, "\nPort #0: 0\nAnzahl der Ports: 0\n"},
        {{{"COM1", second.path()}, {"COM2", third.path()}},
         "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 0\nAnzahl der Ports: 2\n"},
        {{{"COM1", second.path()}, {"COM2", ""}, {"COM3", fourth.path()}},
         "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n"},
        {{{"COM1", second.path()}, {"COM2", third.path()}, {"COM3", fourth.path()}, {"COM4", fourth.path()}},
         "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 3E8\nPort #3: 2E8\nAnzahl der Ports: 4\n"},
        {{{"COM1", "/nonexistent/device"}}, "\nPort #0: 0\nAnzahl der Ports: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Console console;
        Process run("linkprobe", console, c.env);
        ASSERT_TRUE(console.waitFor(speedQuestion));
        EXPECT_EQ(console.output(), c.report + speedQuestion);
        // The program is still waiting for a speed key here; losing its terminal must end it, with
        // the exact status left open.
        console.hangUp();
        EXPECT_NE(run.wait(), -1);
    }
}

TEST(Linkprobe, ASecondProgramOnTheSameLineIsRefused)
{
    Probe first;
    first.askSpeed('a');
    Console console;
    Process second("linkprobe", console, {{"COM1", first.line.path()}});
    // The second program still gets as far as the question; the refusal comes only after a speed
    // is chosen.
    ASSERT_TRUE(console.waitFor(speedQuestion));
    console.type("a");
    EXPECT_EQ(second.wait(), 1);
    EXPECT_EQ(second.errors(), heldByMessage(first.line.path(), first.run.pid()));

    // The refused program must not have disturbed the holder, which still sends its CR and exits
    // normally.
    first.console.type("y");
    ASSERT_TRUE(first.line.waitForBytes(1));
    first.console.type("x");
    EXPECT_EQ(first.run.wait(), 0);
}

} // namespace
