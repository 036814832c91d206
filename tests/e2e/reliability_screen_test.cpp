// Whatever the far end sends, it cannot command the user's terminal: on a
// terminal the loader's output is drawn as a PC's screen draws it; redirected,
// standard output still holds exactly the bytes received.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/read_text.h"
#include "tests/harness/screen_text.h"

using namespace harness;
using namespace reliability;

namespace {

// Before the prompt: set the window title, clear the screen, turn text red,
// switch to the line-drawing set (SO).
const std::string beforePrompt = std::string("\x1b]0;owned\x07") + "\x1b[2J" + "\x1b[31m" + "\x0e" + "boot\r\n=";

// In the terminal step: a clipboard write (OSC 52), C1 controls (CSI, OSC,
// ST, DCS), a full reset, then every byte value; a last ':' to know when the
// loader has read it all.
std::string afterPrompt()
{
    std::string bytes = std::string("\x1b]52;c;ZWNobyBoaQ==\x07") + "\x9b" "2J" + "\x9d" "0;x\x9c" + "\x90q\x9c" + "\x1b" "c";
    for (int b = 0; b < 256; b++)
        bytes += (char)b;
    return bytes + ":";
}

std::string withoutFF(std::string bytes)
{
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\xFF'), bytes.end());
    return bytes;
}

// The first place in `text` where a terminal would find a command: a byte
// that is not valid UTF-8, DEL, a C1 control (U+0080..U+009F), or a C0
// control beyond the five that a PC obeys too. npos when there is none.
size_t firstCommand(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return i;
        unsigned long point = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; k++) {
            unsigned char next = text[i + k];
            if ((next & 0xC0) != 0x80)
                return i;
            point = point << 6 | (next & 0x3F);
        }
        bool acts = point == '\a' || point == '\b' || point == '\t' || point == '\n' || point == '\r';
        if ((point < 0x20 && !acts) || (point >= 0x7F && point <= 0x9F))
            return i;
        i += length;
    }
    return std::string::npos;
}

const std::string reply = "/2000\r";

// The loader through both phases that show the line: the prompt wait and,
// with an empty file, the terminal step; ended by a key once it has answered
// both ':' (the one among all byte values and the last).
void runThroughBothPhases(Setup& s)
{
    // Only once the line is set up: the loader drops what came before.
    ASSERT_TRUE(waitUntil([&] { return baudOf(s.line.settings()) == 9600 && sleepingInPoll(s.run->pid()); }, 3000));
    s.line.send(beforePrompt);
    s.line.send(afterPrompt());
    ASSERT_TRUE(s.line.waitForBytes(2 * reply.size()));
    s.console.type("k");
    EXPECT_EQ(s.run->wait(), 1); // the file was empty: nothing loaded
    EXPECT_EQ(s.run->errors(), "");
}

TEST(Screen, OnATerminalNoByteFromTheLineActsAsACommand)
{
    reliability::Setup s;
    s.drive.write("file.hex", "");
    ASSERT_TRUE(s.startLoader());
    runThroughBothPhases(s);
    const std::string started = reportOfOnePort + "\n\n";
    // The last line shown is unfinished: the program ends it for the shell.
    const std::string expected =
        started + shownOnScreen(beforePrompt) + "\n" + shownOnScreen(withoutFF(afterPrompt())) + "\n";
    ASSERT_TRUE(s.console.waitFor(expected));
    EXPECT_EQ(s.console.output(), expected);
    const std::string shown = s.console.output().substr(started.size());
    EXPECT_EQ(firstCommand(shown), std::string::npos) << "at " << firstCommand(shown);
    EXPECT_TRUE(sameModes(s.console.settings(), s.before));
}

// A message on the terminal the program draws on starts on a line of its
// own, whatever the line showed before it; and a program leaves the cursor
// at the start of a line when it ends ("#" then "x" in linkprobe).
TEST(Screen, MessagesAndTheEndStartOnALineOfTheirOwn)
{
    {
        reliability::Setup s;
        s.drive.write("file.hex", "");
        int tty = s.console.programSide();
        s.run = std::make_unique<Process>(std::vector<std::string>{programPath("hexsend-9600")}, s.env(), tty, tty,
            StartOptions{tty, "", 0, false});
        ASSERT_TRUE(s.console.waitFor(reportOfOnePort + "\n\n"));
        ASSERT_TRUE(waitUntil([&] { return baudOf(s.line.settings()) == 9600; }, 3000));
        s.line.send("=0200");
        ASSERT_TRUE(s.console.waitFor("=\n0200"));
        s.line.hangUp();
        EXPECT_EQ(s.run->wait(), 1);
        ASSERT_TRUE(s.console.waitFor("0200\nCOM1 (" + s.line.path() + "): line lost"));
        s.console.settle(50);
        EXPECT_EQ(s.console.output().back(), '\n');
    }
    {
        reliability::Setup s;
        s.start("linkprobe");
        s.console.type("c");
        ASSERT_TRUE(s.console.waitFor("'y' for prompt\n"));
        s.console.type("y");
        ASSERT_TRUE(s.console.waitFor("prompt\n#"));
        s.console.type("x");
        EXPECT_EQ(s.run->wait(), 0);
        s.console.settle(50);
        EXPECT_EQ(s.console.output().substr(s.console.output().size() - 3), "\n#\n");
    }
}

TEST(Screen, RedirectedOutputHoldsExactlyTheBytesReceived)
{
    reliability::Setup s;
    s.drive.write("file.hex", "");
    const std::string outPath = s.drive.file("stdout");
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    s.start("hexsend-9600", s.console.programSide(), out);
    close(out);
    runThroughBothPhases(s);
    EXPECT_EQ(readText(outPath), reportOfOnePort + "\n\n" + beforePrompt + "\n" + withoutFF(afterPrompt()));
    s.console.settle(50);
    EXPECT_EQ(s.console.output(), "") << "nothing is drawn when the file is empty";
}

// A terminal that another program left non-blocking (the flag belongs to
// the terminal's open file, shared with the shell) still gets every byte
// the board sends, however far the terminal falls behind.
TEST(Screen, ATerminalLeftNonBlockingStillShowsEveryByte)
{
    reliability::Setup s;
    int side = s.console.programSide();
    fcntl(side, F_SETFL, fcntl(side, F_GETFL) | O_NONBLOCK);
    ASSERT_TRUE(s.startLoader());
    s.line.send("=");
    ASSERT_TRUE(s.console.waitFor("=\n"));
    std::string flood;
    for (int i = 0; i < 35000; i++) // more than a pty holds
        flood += char('A' + i % 26);
    flood += "end";
    for (size_t at = 0; at < flood.size(); at += 1000) { // the console is not read meanwhile
        s.line.send(flood.substr(at, 1000));
        usleep(10 * 1000);
    }
    usleep(300 * 1000);
    const std::string expected = reportOfOnePort + "\n\n=\n" + flood;
    s.console.waitFor("end", 5000);
    EXPECT_EQ(s.console.output().size(), expected.size());
    EXPECT_TRUE(s.console.output() == expected) << "the screen differs from the board's bytes";
    s.console.type("k");
    EXPECT_EQ(s.run->wait(), 1) << "the drive holds no file.hex: nothing loaded";
    fcntl(side, F_SETFL, fcntl(side, F_GETFL) & ~O_NONBLOCK);
}

} // namespace
