// panelctl.exe under Wine: instruction pairs, text mode against the
// simulated display, cursor and function keys, a port already in use.
#include <gtest/gtest.h>
#include <termios.h>

#include "tests/harness/console.h"
#include "tests/harness/display_process.h"
#include "tests/harness/line.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace wine;

namespace {

// The menu's question. Seeing it again after a key is how the cases know that the program has
// dealt with that key.
const std::string choice = "your choice: ";
const std::string esc = "\x1b";

// Builds the string value by value so that a zero is kept: bytes({0, 0x48}) is two characters
// long, where a plain literal would be cut at the zero.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += (char)v;
    return s;
}

struct Panel {
    Line line;
    Console console;
    std::unique_ptr<WineProgram> run;

    // `keepSignalKeys` false: the terminal's Ctrl-Z and Ctrl-\ undefined, as
    // `stty susp undef quit undef` does.
    explicit Panel(bool keepSignalKeys = true)
    {
        if (!keepSignalKeys) {
            termios tio = console.settings();
            tio.c_cc[VSUSP] = _POSIX_VDISABLE;
            tio.c_cc[VQUIT] = _POSIX_VDISABLE;
            tcsetattr(console.programSide(), TCSANOW, &tio);
        }
        pointPort(1, line.path());
        run = std::make_unique<WineProgram>("panelctl", std::map<std::string, std::string>{{"COM2", ""}},
            console.programSide(), console.programSide());
        EXPECT_TRUE(waitForShown(console, choice)) << shown(console);
    }

    // Types `keys` and waits until the menu's question is shown again.
    void pick(const std::string& keys)
    {
        // Taken before the key is typed: the question already on the console would otherwise match
        // at once and the wait would prove nothing.
        size_t from = shown(console).size();
        console.type(keys);
        EXPECT_TRUE(waitForShown(console, choice, 5000, from)) << hex(keys) << shown(console);
    }
};

using Panelctl = WineTier;

TEST_F(Panelctl, SendsEachInstructionAsAPairAtLeast100msApartAt4800Baud)
{
    Panel panel;
    EXPECT_EQ(sttySpeed(panel.line.path()), "4800");
    struct Case {
        const char* key;
        int code;
    };
    const Case cases[] = {{"c", 0x01}, {"f", 0x08}, {"n", 0x0C}, {"L", 0x07}};
    // Bytes taken up by earlier keys. The line's record grows through the loop, so the second
    // key's pair is at indices 2 and 3.
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        size_t from = shown(panel.console).size();
        long long typed = monotonicUs();
        panel.console.type(c.key);
        // The line is watched alone until both bytes are in, so each is
        // stamped close to its arrival. A stamp is never early: the key
        // press bounds the pause from below, and the prefix must still have
        // come well before the instruction byte.
        ASSERT_TRUE(panel.line.waitForBytes(count + 2));
        const auto& got = panel.line.received();
        EXPECT_EQ(hex(textOf(got, count)), hex(bytes({0xFE, c.code})));
        EXPECT_GE(got[count + 1].atUs - typed, 100 * 1000);
        // A prefix stamped late makes the pause look shorter than it was: 100 ms with the prefix
        // stamped 40 ms late measures as 60. Hence the lower limit here than from the key press.
        EXPECT_GE(got[count + 1].atUs - got[count].atUs, 50 * 1000);
        EXPECT_TRUE(waitForShown(panel.console, choice, 5000, from)) << shown(panel.console);
        count += 2;
    }
    panel.console.type("x");
    EXPECT_EQ(panel.run->wait(), 0) << panel.run->errors();
    EXPECT_EQ(panel.run->errors(), "");
}

// Each key goes in as a terminal's escape sequence and must come out on the line as two bytes, a
// zero and then the scan code. Cursor up, typed as ESC [ A, arrives as 00 48.
TEST_F(Panelctl, CursorAndFunctionKeysInTextModeSendTheirDosCodes)
{
    Panel panel;
    panel.console.type("e");
    ASSERT_TRUE(waitForShown(panel.console, "ESC for abort\n")) << shown(panel.console);
    struct Case {
        const char* typed; // as the terminal sends the key
        int scan;
    };
    const Case cases[] = {
        {"\x1b[A", 0x48}, {"\x1b[B", 0x50}, {"\x1b[D", 0x4B}, {"\x1b[C", 0x4D}, {"\x1b[H", 0x47},
        {"\x1b[F", 0x4F}, {"\x1b[2~", 0x52}, {"\x1b[3~", 0x53}, {"\x1b[5~", 0x49}, {"\x1b[6~", 0x51},
        {"\x1bOP", 0x3B}, {"\x1bOS", 0x3E}, {"\x1b[15~", 0x3F}, {"\x1b[21~", 0x44}, {"\x1b[24~", 0x86},
    };
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.typed));
        panel.console.type(c.typed);
        // Fatal on failure, because the offsets of the keys after this one count on both bytes
        // having come.
        ASSERT_TRUE(panel.line.waitForBytes(count + 2));
        EXPECT_EQ(hex(panel.line.receivedText().substr(count)), hex(bytes({0, c.scan})));
        count += 2;
    }
    // Letters as they are; Esc alone is 27 and ends text mode.
    panel.console.type("Ab");
    ASSERT_TRUE(panel.line.waitForBytes(count + 2));
    // Esc does two things here: the menu's question comes back, which pick() waits for, and the
    // byte itself still goes out, as the third after `A` and `b`.
    panel.pick(esc);
    ASSERT_TRUE(panel.line.waitForBytes(count + 3));
    EXPECT_EQ(hex(panel.line.receivedText().substr(count)), hex("Ab" + esc));
    panel.console.type("x");
    EXPECT_EQ(panel.run->wait(), 0) << panel.run->errors();
}

TEST_F(Panelctl, TextModeSendsCtrlCAndTheOtherControlKeysAsTheyAre)
{
    // Wine leaves the terminal's Ctrl-Z and Ctrl-\ signals of Linux, which
    // no Windows program sees: a user gives them to it with stty. Ctrl-C
    // stays as the terminal has it.
    Panel panel(false);
    panel.console.type("e");
    ASSERT_TRUE(waitForShown(panel.console, "ESC for abort\n")) << shown(panel.console);
    // Ctrl-C first: the first key of text mode is a key like the rest.
    const std::string keys = bytes({0x03, 0x1A, 0x1C, 0x11, 0x13, 0x03});
    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE(hex(keys.substr(i, 1)));
        panel.console.type(keys.substr(i, 1));
        ASSERT_TRUE(panel.line.waitForBytes(i + 1)) << shown(panel.console) << panel.run->errors();
    }
    panel.pick(esc);
    ASSERT_TRUE(panel.line.waitForBytes(keys.size() + 1));
    EXPECT_EQ(hex(panel.line.receivedText()), hex(keys + esc));
    EXPECT_TRUE(panel.run->running());
    // At the menu Ctrl-C ends it, as a console's Ctrl-C does, sending nothing.
    panel.console.type("\x03");
    EXPECT_EQ(panel.run->wait(), 58) << panel.run->errors(); // STATUS_CONTROL_C_EXIT's low byte
    EXPECT_EQ(hex(panel.line.receivedText()), hex(keys + esc));
}

TEST_F(Panelctl, DrivesTheSimulatedDisplayInTextMode)
{
    DisplayProcess display;
    pointPort(1, display.linePath());
    Console console;
    WineProgram run("panelctl", {{"COM2", ""}}, console.programSide(), console.programSide());
    ASSERT_TRUE(waitForShown(console, choice)) << shown(console);
    // One empty row of the display. The state shows a row between bars, so "Hello" is followed by
    // blank.substr(5), 11 spaces, to fill the 16.
    const std::string blank(16, ' ');

    console.type("e");
    ASSERT_TRUE(waitForShown(console, "ESC for abort\n")) << shown(console);
    console.type("Hello");
    EXPECT_TRUE(display.waitFor("line0", "|Hello" + blank.substr(5) + "|", 5000)) << display.state();
    size_t from = shown(console).size();
    console.type(esc);
    ASSERT_TRUE(waitForShown(console, choice, 5000, from)) << shown(console);
    from = shown(console).size();
    console.type("c");
    ASSERT_TRUE(waitForShown(console, choice, 5000, from)) << shown(console);
    // The question being back tells only that the program is done. The display is a process of its
    // own and may still be reading, so its row is waited for too.
    EXPECT_TRUE(display.waitFor("line0", "|" + blank + "|", 5000)) << display.state();
    console.type("x");
    EXPECT_EQ(run.wait(), 0) << run.errors();
    EXPECT_EQ(display.field("bytes"), "8"); // Hello Esc, then one instruction
    EXPECT_EQ(display.errors(), "");
}

TEST_F(Panelctl, ASecondProgramOnThePortIsRefusedAndTheFirstGoesOn)
{
    // Its constructor returns once the menu is shown, so the first program is at work before the
    // second starts. No pointPort() comes between them: both mean the same COM1.
    Panel first;
    Console console;
    WineProgram second("panelctl", {{"COM2", ""}}, console.programSide(), console.programSide());
    EXPECT_EQ(second.wait(), 1);
    EXPECT_EQ(second.errors(), "COM1 (\\\\.\\COM1): in use by another program\r\n");
    first.pick("c");
    ASSERT_TRUE(first.line.waitForBytes(2));
    // Compares all that the line ever received: one pair, from the first program, so the refused
    // one sent nothing.
    EXPECT_EQ(hex(first.line.receivedText()), hex(bytes({0xFE, 0x01})));
    first.console.type("x");
    EXPECT_EQ(first.run->wait(), 0) << first.run->errors();
}

} // namespace
