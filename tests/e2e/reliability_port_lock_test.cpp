// One program per line: a second program on a line another holds is refused
// at once and touches nothing, and the first goes on byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <stdio.h>
#include <unistd.h>
#include <termios.h>
#include <sys/file.h>
#include <fcntl.h>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/lock_file.h"

using namespace harness;
using namespace reliability;

namespace {

struct Holder {
    const char* program;
    unsigned baud;
    std::function<void(Console&, Line&)> reachWait; // line set up, program waiting
    std::function<void(Console&, Line&)> goOn;      // what it does next
    std::string sends;                               // ... and sends for it
};

const Holder holders[] = {
    {"linkprobe", 2400,
        [](Console& c, Line&) {
            c.type("a");
            ASSERT_TRUE(c.waitFor("'x' for exit, 'y' for prompt\n"));
        },
        [](Console& c, Line&) { c.type("yy"); }, "\r\r"},
    {"panelctl", 4800, [](Console& c, Line&) { ASSERT_TRUE(c.waitFor("\tyour choice: ")); },
        [](Console& c, Line&) { c.type("c"); }, "\xFE\x01"},
    {"hexsend-9600", 9600,
        [](Console& c, Line& l) {
            ASSERT_TRUE(c.waitFor("Anzahl der Ports: 1\n\n\n"));
            l.send("=");
            ASSERT_TRUE(l.waitForBytes(3)); // the file
            c.settle(150);                  // into the terminal step
        },
        [](Console&, Line& l) { l.send("a:b:"); }, "/2000\r/2000\r"},
};

// Each opens the line as it starts, at a speed of its own.
const char* const intruders[] = {"hexsend-1200", "panelctl"};

TEST(PortLock, ASecondProgramIsRefusedAtOnceAndTheFirstGoesOn)
{
    for (const Holder& holder : holders) {
        for (const char* intruder : intruders) {
            if (std::string(intruder) == holder.program)
                continue;
            SCOPED_TRACE(std::string(intruder) + " on the line " + holder.program + " holds");
            Console console;
            Line line;
            TempDir drive;
            drive.write("file.hex", "ok\n");
            std::map<std::string, std::string> env = {{"COM1", line.path()}, {"DRIVE_D", drive.path()}};
            Process first(holder.program, console, env);
            holder.reachWait(console, line);
            if (HasFatalFailure())
                return;
            size_t sentBefore = line.received().size();
            termios lineBefore = line.settings();
            ASSERT_EQ(baudOf(lineBefore), holder.baud);

            Console otherConsole;
            termios otherBefore = otherConsole.settings();
            long long startedUs = monotonicUs();
            Process second(intruder, otherConsole, env);
            EXPECT_EQ(second.wait(2000), 1);
            printf("[ figure   ] %s refused after %.1f ms\n", intruder, (second.endedUs() - startedUs) / 1000.0);
            EXPECT_EQ(second.errors(), heldByMessage(line.path(), first.pid()));
            EXPECT_TRUE(sameModes(otherConsole.settings(), otherBefore));
            EXPECT_TRUE(sameModes(line.settings(), lineBefore)) << "the refused program changed the line";

            holder.goOn(console, line);
            ASSERT_TRUE(line.waitForBytes(sentBefore + holder.sends.size()));
            line.settle(150);
            EXPECT_EQ(line.receivedText().substr(sentBefore), holder.sends);
            EXPECT_TRUE(first.running());
        }
    }
}

// Another tool that holds the line by flock alone (as picocom and tio do),
// with settings of its own: flow control, output processing, a line
// discipline that still edits. A program refused there leaves every one of
// them as it found it.
TEST(PortLock, AnotherToolsLineKeepsItsSettings)
{
    for (const char* intruder : intruders) {
        SCOPED_TRACE(intruder);
        Line line;
        int fd = open(line.path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios own;
        ASSERT_EQ(tcgetattr(fd, &own), 0);
        own.c_iflag |= IXON | IXOFF | ICRNL;
        own.c_oflag |= OPOST | ONLCR;
        own.c_cflag |= CRTSCTS;
        own.c_cflag &= ~CLOCAL;
        own.c_lflag |= ICANON | ISIG;
        own.c_lflag &= ~ECHO;
        own.c_cc[VMIN] = 0;
        own.c_cc[VTIME] = 5;
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &own), 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        termios before = line.settings();

        Console console;
        TempDir drive;
        Process second(intruder, console, {{"COM1", line.path()}, {"DRIVE_D", drive.path()}});
        EXPECT_EQ(second.wait(2000), 1);
        EXPECT_NE(second.errors().find("in use by another program"), std::string::npos) << second.errors();
        EXPECT_TRUE(sameModes(line.settings(), before)) << "the refused program changed the other tool's line";
        close(fd);
    }
}

} // namespace
