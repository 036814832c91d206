// panelctl on a pty console against a pty line, and against the simulated display.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <signal.h>

#include "tests/harness/console.h"
#include "tests/harness/display_process.h"
#include "tests/harness/line.h"
#include "tests/harness/program.h"
#include "tests/harness/screen_text.h"

using namespace harness;

namespace {

const std::string portReport = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n";
const std::string menu = std::string("\n\n\te ... enter text\n") + "\tc ... clear LCD screen\n" +
    "\tf ... turn off LCD\n" + "\tn ... turn on LCD\n" + "\ts ... small LCD cursor\n" +
    "\tb ... big LCD cursor\n" + "\tL ... shift left characters\n" + "\tR ... shift right characters\n" +
    "\tl ... write left characters\n" + "\tr ... write right characters\n" + "\tx ... exit\n\n" +
    "\tyour choice: ";
const std::string textModeHint = "\n\nESC for abort\n";
const std::string esc = "\x1b";
// How the screen shows the Esc key when getche echoes it: as the PC shows it.
const std::string echoedEsc = shownOnScreen(esc);

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += (char)v;
    return s;
}

std::string hex(const std::string& s)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : s) {
        snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

struct Panel {
    Console console;
    Line line;
    termios terminalBefore = console.settings(); // taken before the program touches it
    Process run{"panelctl", console, {{"COM1", line.path()}}};

    // Types `keys` and returns what the screen shows until `until` has come
    // after them.
    std::string typeAndWaitFor(const std::string& keys, const std::string& until)
    {
        size_t from = console.output().size();
        console.type(keys);
        EXPECT_TRUE(console.waitFor(until, 3000, from)) << "typed " << hex(keys);
        return console.output().substr(from);
    }

    std::string sentFrom(size_t index) const { return line.receivedText().substr(index); }

    void exitWithZero()
    {
        console.type("x");
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(run.errors(), "");
        console.settle(20); // the echoed x
    }
};

TEST(Panelctl, ShowsTheMenuAfterThePortReportSetsTheLineAndExitsOnXSendingNothing)
{
    Panel panel;
    ASSERT_TRUE(panel.console.waitFor("your choice: "));
    EXPECT_EQ(panel.console.output(), portReport + menu);

    termios tio = panel.line.settings();
    EXPECT_EQ(baudOf(tio), 4800u);
    EXPECT_EQ(tio.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB));
    EXPECT_FALSE(panel.console.settings().c_lflag & (ICANON | ECHO));

    panel.exitWithZero();
    panel.line.settle(50);
    EXPECT_TRUE(panel.line.received().empty());
    // The program ends with the cursor at the start of a line, for the shell.
    EXPECT_EQ(panel.console.output(), portReport + menu + "x\n");

    termios after = panel.console.settings();
    EXPECT_EQ(after.c_lflag, panel.terminalBefore.c_lflag);
    EXPECT_EQ(after.c_iflag, panel.terminalBefore.c_iflag);
    EXPECT_EQ(after.c_oflag, panel.terminalBefore.c_oflag);
}

TEST(Panelctl, EachInstructionKeySendsThePrefixAndAfter100msItsByte)
{
    // h is not in the menu but works; upper and lower case are different keys.
    const std::pair<char, int> table[] = {{'c', 0x01}, {'h', 0x02}, {'r', 0x04}, {'R', 0x05}, {'l', 0x06},
        {'L', 0x07}, {'f', 0x08}, {'n', 0x0C}, {'s', 0x0E}, {'b', 0x0F}};
    Panel panel;
    ASSERT_TRUE(panel.console.waitFor(menu));
    for (auto [key, code] : table) {
        SCOPED_TRACE(key);
        size_t sent = panel.line.received().size();
        size_t from = panel.console.output().size();
        long long typed = monotonicUs();
        panel.console.type(std::string(1, key));
        // The line is watched alone until both bytes are in, so each is
        // stamped close to its arrival.
        ASSERT_TRUE(panel.line.waitForBytes(sent + 2));
        EXPECT_EQ(hex(panel.sentFrom(sent)), hex(bytes({0xFE, code})));
        // A stamp is never early, but on a busy machine the prefix's may be
        // late: the key press bounds the pause from below for sure, and the
        // prefix must still have come well before the instruction byte.
        long long prefixAt = panel.line.received()[sent].atUs;
        long long codeAt = panel.line.received()[sent + 1].atUs;
        EXPECT_GE(codeAt - typed, 100000);
        EXPECT_GE(codeAt - prefixAt, 50000);
        ASSERT_TRUE(panel.console.waitFor(menu, 3000, from));
        EXPECT_EQ(panel.console.output().substr(from), std::string(1, key) + menu);
    }
    panel.exitWithZero();
    panel.line.settle(50);
    EXPECT_EQ(panel.line.received().size(), 2 * std::size(table));
}

// Ctrl-C (or any ending signal) once the prefix has gone out: the pause
// and the instruction byte still follow, so the display is never left
// waiting for an instruction; then the program ends by the signal.
TEST(Panelctl, AnEndingSignalAfterThePrefixLetsTheInstructionFinish)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        Panel panel;
        ASSERT_TRUE(panel.console.waitFor(menu));
        panel.console.type("c");
        ASSERT_TRUE(panel.line.waitForBytes(1));
        long long signalled = monotonicUs();
        panel.run.signal(sig);
        EXPECT_EQ(panel.run.wait(), 128 + sig);
        panel.line.settle(50);
        EXPECT_EQ(hex(panel.sentFrom(0)), hex(bytes({0xFE, 0x01})));
        if (panel.line.received().size() == 2) {
            EXPECT_GE(panel.line.received()[1].atUs - panel.line.received()[0].atUs, 50000);
        }
        std::cout << "[ figure ] ended " << (panel.run.endedUs() - signalled) / 1000 << " ms after the signal\n";
    }
}

TEST(Panelctl, TextModeSendsTypedKeysUntilEscAndReturnsToTheMenu)
{
    Panel panel;
    ASSERT_TRUE(panel.console.waitFor(menu));
    EXPECT_EQ(panel.typeAndWaitFor("e", textModeHint), "e" + textModeHint);
    panel.console.type("A");
    panel.console.type("B");
    panel.typeAndWaitFor(esc, menu);
    ASSERT_TRUE(panel.line.waitForBytes(3));
    EXPECT_EQ(hex(panel.line.receivedText()), hex("AB\x1b"));
    EXPECT_EQ(panel.console.output(), portReport + menu + "e" + textModeHint + "AB" + echoedEsc + menu);

    // Back at the menu, keys are choices again.
    panel.typeAndWaitFor("c", menu);
    ASSERT_TRUE(panel.line.waitForBytes(5));
    EXPECT_EQ(hex(panel.sentFrom(3)), hex(bytes({0xFE, 0x01})));
    panel.exitWithZero();
}

TEST(Panelctl, TextModeSendsControlCharactersAndMenuKeysUnchanged)
{
    // What the terminal sends for a key, and what goes on the line. The
    // Backspace key reaches the program as DOS has it, 8.
    const std::pair<std::string, std::string> table[] = {
        {"\x01", "\x01"}, {"\x04", "\x04"}, {"\t", "\t"}, {"\n", "\n"}, {"\r", "\r"}, {"\x07", "\x07"},
        {"\x08", "\x08"}, {"\x11", "\x11"}, {"\x13", "\x13"}, {"\x16", "\x16"}, {"\x7f", "\x08"},
        {"x", "x"}, {"e", "e"}, {"c", "c"}, {"\xfe", "\xfe"}};
    Panel panel;
    ASSERT_TRUE(panel.console.waitFor(menu));
    panel.typeAndWaitFor("e", textModeHint);
    for (const auto& [typed, sent] : table) {
        SCOPED_TRACE(hex(typed));
        size_t before = panel.line.received().size();
        size_t shownFrom = panel.console.output().size();
        panel.console.type(typed);
        ASSERT_TRUE(panel.line.waitForBytes(before + 1));
        panel.line.settle(5);
        EXPECT_EQ(hex(panel.sentFrom(before)), hex(sent));
        ASSERT_TRUE(panel.console.waitFor(shownOnScreen(sent), 1000, shownFrom)); // echoed
    }
    panel.typeAndWaitFor(esc, menu);
    ASSERT_TRUE(panel.line.waitForBytes(std::size(table) + 1));
    EXPECT_EQ(panel.line.receivedText().back(), '\x1b');
    panel.exitWithZero();
}

TEST(Panelctl, TextModeSendsTheKeysATerminalMakesSignalsOfAndOnlyThereCtrlCIsAKey)
{
    // On its own terminal, as a shell runs it, with the terminal's signal
    // keys and flow control on, as a user's terminal has them.
    Console console;
    ASSERT_TRUE(console.settings().c_lflag & ISIG);
    ASSERT_TRUE(console.settings().c_iflag & IXON);
    Line line;
    StartOptions onTerminal;
    onTerminal.onItsTerminal = true;
    Process run({programPath("panelctl")}, {{"COM1", line.path()}}, console.programSide(), console.programSide(),
        onTerminal);
    ASSERT_TRUE(console.waitFor(menu));
    console.type("e");
    ASSERT_TRUE(console.waitFor(textModeHint));
    // Ctrl-C first: the first key of text mode is a key like the rest.
    const std::string keys = bytes({0x03, 0x1A, 0x1C, 0x11, 0x13});
    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE(hex(keys.substr(i, 1)));
        size_t shownFrom = console.output().size();
        console.type(keys.substr(i, 1));
        ASSERT_TRUE(line.waitForBytes(i + 1)) << console.output();
        ASSERT_TRUE(console.waitFor(shownOnScreen(keys.substr(i, 1)), 1000, shownFrom)); // echoed
    }
    // Typed at once, as fast typing has them waiting.
    console.type(keys + esc);
    ASSERT_TRUE(console.waitFor(menu, 3000, console.output().rfind(textModeHint)));
    ASSERT_TRUE(line.waitForBytes(2 * keys.size() + 1));
    EXPECT_EQ(hex(line.receivedText()), hex(keys + keys + esc));
    EXPECT_TRUE(run.running());

    // At the menu Ctrl-C ends it, by the signal, sending nothing more.
    console.type("\x03");
    EXPECT_EQ(run.wait(), 128 + SIGINT);
    EXPECT_EQ(hex(line.receivedText()), hex(keys + keys + esc));
    EXPECT_TRUE(console.settings().c_lflag & ISIG);
}

TEST(Panelctl, CursorAndFunctionKeysInTextModeSendTheirDosCodesAndDoNotEndIt)
{
    const std::pair<std::string, std::string> table[] = {
        {"\x1b[A", bytes({0x00, 0x48})},  // cursor up
        {"\x1bOP", bytes({0x00, 0x3B})},  // F1
        {"\x1b[3~", bytes({0x00, 0x53})}, // Delete
    };
    Panel panel;
    ASSERT_TRUE(panel.console.waitFor(menu));
    panel.typeAndWaitFor("e", textModeHint);
    std::string expected;
    for (const auto& [typed, sent] : table) {
        SCOPED_TRACE(hex(typed));
        size_t before = panel.line.received().size();
        panel.console.type(typed);
        ASSERT_TRUE(panel.line.waitForBytes(before + 2));
        panel.console.type("Z"); // still text mode: goes out as text
        ASSERT_TRUE(panel.line.waitForBytes(before + 3));
        EXPECT_EQ(hex(panel.sentFrom(before)), hex(sent + "Z"));
        expected += sent + "Z";
    }
    panel.console.settle(50);
    EXPECT_EQ(panel.console.output().find(menu, portReport.size() + menu.size()), std::string::npos);
    panel.typeAndWaitFor(esc, menu);
    ASSERT_TRUE(panel.line.waitForBytes(expected.size() + 1));
    EXPECT_EQ(hex(panel.line.receivedText()), hex(expected + esc));
    panel.exitWithZero();
}

TEST(Panelctl, AKeyThatNamesNoInstructionSendsNothingAndShowsTheMenuAgain)
{
    // A cursor key at the menu is two such keys: 0 and its scan code.
    const std::pair<std::string, std::string> table[] = {
        {"z", "z" + menu}, {"C", "C" + menu}, {"X", "X" + menu}, {"E", "E" + menu}, {"H", "H" + menu},
        {"1", "1" + menu}, {" ", " " + menu}, {"\r", "\r" + menu}, {esc, echoedEsc + menu},
        {"\x1b[A", shownOnScreen(bytes({0})) + menu + "H" + menu}};
    Panel panel;
    ASSERT_TRUE(panel.console.waitFor(menu));
    for (const auto& [typed, shown] : table) {
        SCOPED_TRACE(hex(typed));
        size_t from = panel.console.output().size();
        panel.console.type(typed);
        ASSERT_TRUE(panel.console.waitFor(shown, 3000, from));
        panel.console.settle(20);
        EXPECT_EQ(panel.console.output().substr(from), shown);
    }
    // A prefix would have gone out before the menu came back.
    panel.line.settle(150);
    EXPECT_EQ(hex(panel.line.receivedText()), "");

    // The next instruction is whole: nothing is left half-sent.
    panel.typeAndWaitFor("n", menu);
    ASSERT_TRUE(panel.line.waitForBytes(2));
    panel.line.settle(20);
    EXPECT_EQ(hex(panel.line.receivedText()), hex(bytes({0xFE, 0x0C})));
    panel.exitWithZero();
}

TEST(Panelctl, DrivesTheSimulatedDisplay)
{
    DisplayProcess display;
    Console console;
    Process run("panelctl", console, {{"COM1", display.linePath()}});
    ASSERT_TRUE(console.waitFor(menu));
    auto pick = [&](const std::string& keys) {
        size_t from = console.output().size();
        console.type(keys);
        ASSERT_TRUE(console.waitFor(menu, 3000, from)) << keys;
    };
    const std::string blank(16, ' ');

    console.type("e");
    ASSERT_TRUE(console.waitFor(textModeHint));
    console.type("Hello");
    pick(esc); // the Esc goes out too: a blank character in this ROM
    EXPECT_TRUE(display.waitFor("line0", "|Hello" + blank.substr(5) + "|")) << display.state();
    EXPECT_EQ(display.field("line1"), "|" + blank + "|");

    // Off hides the text without losing it; on shows it again.
    pick("f");
    EXPECT_TRUE(display.waitFor("display", "off")) << display.state();
    EXPECT_EQ(display.field("line0"), "|" + blank + "|");
    EXPECT_EQ(display.field("ddram0").substr(0, 6), "|Hello");
    pick("s"); // on again, with the cursor
    EXPECT_TRUE(display.waitFor("cursor", "on")) << display.state();
    EXPECT_EQ(display.field("display"), "on");
    EXPECT_EQ(display.field("line0"), "|Hello" + blank.substr(5) + "|");
    EXPECT_EQ(display.field("cursor_at"), "0 6");

    pick("c");
    EXPECT_TRUE(display.waitFor("line0", "|" + blank + "|")) << display.state();
    EXPECT_EQ(display.field("cursor_at"), "0 0");
    EXPECT_EQ(display.field("instruction_pending"), "no");

    console.type("x");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(display.field("bytes"), "12"); // Hello Esc, then three instructions
    EXPECT_EQ(display.errors(), "");
}

} // namespace
