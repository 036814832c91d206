// What a sequence of bytes on the serial line leaves on the glass, checked
// against the controller's documented behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/lcd/controller.h"
#include "sim/lcd/glyphs.h"
#include "sim/lcd/screen.h"
#include "sim/lcd/serial_front.h"

namespace {

// The bytes of one instruction as they go down the line.
std::string ins(unsigned char code)
{
    return std::string("\xFE") + static_cast<char>(code);
}

std::string setAddress(unsigned char address)
{
    return ins(static_cast<unsigned char>(0x80 | address));
}

lcd::Geometry size(int cols, int rows)
{
    return *lcd::parseGeometry(std::to_string(cols) + "x" + std::to_string(rows));
}

struct Fed {
    lcd::Controller controller;
    lcd::SerialFront front{controller};
    explicit Fed(lcd::Geometry g, const std::string& bytes) : controller(g)
    {
        for (unsigned char b : bytes)
            front.receive(b);
    }
};

std::string pad(const std::string& text, int cols)
{
    return text + std::string(cols - text.size(), ' ');
}

struct ScreenCase {
    const char* name;
    lcd::Geometry geometry;
    std::string bytes;
    std::vector<std::string> rows; // padded to the width here
    int cursorRow;                 // -1: no cursor in the window
    int cursorCol;
};

const std::string cursorOn = ins(0x0E);
const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

std::vector<ScreenCase> screenCases()
{
    return {
        {"TextFromHome", size(16, 2), cursorOn + "Hello", {"Hello", ""}, 0, 5},
        {"FullLineZeroWrapsToLineOne", size(16, 2), cursorOn + forty + "XY", {"0123456789abcdef", "XY"}, 1, 2},
        {"LineOneEndWrapsToLineZero", size(16, 2), cursorOn + setAddress(0x66) + "PQR", {"R", ""}, 0, 1},
        {"ClearBlanksHomesAndIncrements", size(16, 2), "Hello" + ins(0xC0) + "x" + ins(0x04) + ins(0x01) + "AB",
            {"AB", ""}, -1, -1},
        {"HomeKeepsTextAndUndoesShift", size(16, 2), cursorOn + "Hello" + ins(0x18) + ins(0x18) + ins(0x02) + "J",
            {"Jello", ""}, 0, 1},
        {"DecrementWritesLeftwards", size(16, 2), cursorOn + ins(0x04) + setAddress(0x05) + "ABC", {"   CBA", ""}, 0, 2},
        {"DecrementFromLineOneStartGoesToLineZeroEnd", size(16, 2), ins(0x04) + setAddress(0x40) + "AB"
            + ins(0x1C),  // shift right: offset 39 comes into column 0
            {"B", " A"}, -1, -1},
        {"EntryShiftLeftScrollsTextInFromTheRight", size(16, 2), ins(0x07) + setAddress(0x10) + "ABC",
            {"             ABC", ""}, -1, -1},
        {"EntryShiftRightScrollsTextInFromTheLeft", size(16, 2), ins(0x05) + setAddress(0x27) + "ABC",
            {"CBA", ""}, -1, -1},
        {"DisplayShiftRightMovesBothLines", size(16, 2), "Hello" + setAddress(0x40) + "AB" + ins(0x1C),
            {" Hello", " AB"}, -1, -1},
        {"DisplayShiftLeftTwice", size(16, 2), cursorOn + "Hello" + ins(0x18) + ins(0x18), {"llo", ""}, 0, 3},
        {"ShiftedLinesStayOnTheirOwnLine", size(16, 2), setAddress(0x27) + "Z" + setAddress(0x67) + "Y" + ins(0x1C),
            {"Z", "Y"}, -1, -1},
        {"CursorMovesLeftAndRight", size(16, 2), cursorOn + "Hello" + ins(0x10) + ins(0x10) + "X" + ins(0x14),
            {"HelXo", ""}, 0, 5},
        {"SetDdramAddressToLineTwo", size(16, 2), cursorOn + setAddress(0x40) + "World", {"", "World"}, 1, 5},
        {"DisplayOffHidesTextAndCursor", size(16, 2), cursorOn + "Hi" + ins(0x08), {"", ""}, -1, -1},
        {"DisplayOnShowsKeptTextAndWritesWhileOff", size(16, 2), "Hi" + ins(0x08) + "!" + ins(0x0C), {"Hi!", ""}, -1, -1},
        {"FunctionSetKeepsTextAndModes", size(16, 2), cursorOn + ins(0x04) + setAddress(0x03) + "ab" + ins(0x38) + "c",
            {" cba", ""}, 0, 0},
        {"FourRowsFollowTheLineAddresses", size(20, 4),
            std::string(20, 'A') + std::string(20, 'B') + std::string(20, 'C') + std::string(19, 'D'),
            {std::string(20, 'A'), std::string(20, 'C'), std::string(20, 'B'), std::string(19, 'D')}, -1, -1},
        {"FourRowsAddressedDirectly", size(20, 4) , cursorOn + setAddress(0x14) + "r2" + setAddress(0x54) + "r3",
            {"", "", "r2", "r3"}, 3, 2},
        {"FourRowsShiftLeftBringsRowTwoIntoRowZero", size(20, 4), setAddress(0x14) + "x" + ins(0x18),
            {pad("", 19) + "x", "", "", ""}, -1, -1},
        {"OneLineModeRunsOnPastColumn40", size(16, 1), cursorOn + setAddress(0x4F) + "EF", {"F"}, 0, 1},
        {"InstructionByteIsNeverACharacter", size(16, 2), "A" + ins('A') + "x" + setAddress(0x01) + "B", {"AB", ""}, -1, -1},
    };
}

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenAfterBytes : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenAfterBytes, ShowsTheExpectedRowsAndCursor)
{
    const ScreenCase& c = GetParam();
    Fed fed(c.geometry, c.bytes);
    lcd::Screen screen = lcd::render(fed.controller);
    ASSERT_EQ(screen.rows.size(), c.rows.size());
    for (std::size_t r = 0; r < c.rows.size(); ++r)
        EXPECT_EQ(screen.rows[r], pad(c.rows[r], c.geometry.cols)) << "row " << r;
    EXPECT_EQ(screen.cursorRow, c.cursorRow);
    EXPECT_EQ(screen.cursorCol, c.cursorCol);
}

INSTANTIATE_TEST_SUITE_P(Lcd, ScreenAfterBytes, testing::ValuesIn(screenCases()),
    [](const testing::TestParamInfo<ScreenCase>& c) { return std::string(c.param.name); });

struct WalkCase {
    const char* name;
    lcd::Geometry geometry;
    unsigned char start;
    unsigned char move; // cursor left (0x10) or right (0x14)
    std::vector<unsigned> addresses;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddressCounterWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(AddressCounterWalk, JumpsBetweenLinesAsTheControllerDoes)
{
    const WalkCase& c = GetParam();
    Fed fed(c.geometry, setAddress(c.start));
    std::vector<unsigned> seen;
    for (std::size_t i = 0; i < c.addresses.size(); ++i) {
        fed.front.receive(0xFE);
        fed.front.receive(c.move);
        seen.push_back(fed.controller.addressCounter());
    }
    EXPECT_EQ(seen, c.addresses);
}

INSTANTIATE_TEST_SUITE_P(Lcd, AddressCounterWalk,
    testing::Values(WalkCase{"Up27To40", size(16, 2), 0x26, 0x14, {0x27, 0x40, 0x41}},
        WalkCase{"Up67To00", size(16, 2), 0x66, 0x14, {0x67, 0x00, 0x01}},
        WalkCase{"Down40To27", size(16, 2), 0x41, 0x10, {0x40, 0x27, 0x26}},
        WalkCase{"Down00To67", size(16, 2), 0x01, 0x10, {0x00, 0x67, 0x66}},
        WalkCase{"OneLineUp4FTo00", size(16, 1), 0x4E, 0x14, {0x4F, 0x00}},
        WalkCase{"OneLineDown00To4F", size(16, 1), 0x00, 0x10, {0x4F, 0x4E}},
        WalkCase{"FourRowsLikeTwoLines", size(20, 4), 0x13, 0x14, {0x14, 0x15}}),
    [](const testing::TestParamInfo<WalkCase>& c) { return std::string(c.param.name); });

TEST(LcdController, AddressOutsideAnyLineStartsTheNextLine)
{
    // 0x28-0x3F and 0x68-0x7F hold no characters in 2-line mode.
    Fed fed(size(16, 2), setAddress(0x30) + "A" + setAddress(0x70) + "B");
    lcd::Screen screen = lcd::render(fed.controller);
    EXPECT_EQ(screen.rows[0], pad("B", 16));
    EXPECT_EQ(screen.rows[1], pad("A", 16));
}

TEST(LcdController, CursorShapes)
{
    struct Shape {
        unsigned char control;
        bool visible, underline, block;
    };
    for (Shape s : {Shape{0x0C, false, false, false}, Shape{0x0E, true, true, false}, Shape{0x0D, true, false, true},
             Shape{0x0F, true, true, true}, Shape{0x0B, false, false, false}}) {
        Fed fed(size(16, 2), "ab" + ins(s.control));
        lcd::Screen screen = lcd::render(fed.controller);
        SCOPED_TRACE(testing::Message() << "display control 0x" << std::hex << int(s.control));
        EXPECT_EQ(screen.cursorVisible(), s.visible);
        if (s.visible) {
            EXPECT_EQ(screen.cursorRow, 0);
            EXPECT_EQ(screen.cursorCol, 2);
        }
        EXPECT_EQ(screen.underline, s.underline);
        EXPECT_EQ(screen.block, s.block);
    }
}

TEST(LcdController, ModesAfterInstructions)
{
    Fed fed(size(16, 2), ins(0x05) + ins(0x0D) + ins(0x1C));
    EXPECT_FALSE(fed.controller.increment());
    EXPECT_TRUE(fed.controller.entryShift());
    EXPECT_TRUE(fed.controller.displayOn());
    EXPECT_FALSE(fed.controller.cursorOn());
    EXPECT_TRUE(fed.controller.blinkOn());
    EXPECT_EQ(fed.controller.shift(), 39);

    // Clear sets increment but leaves the entry shift bit alone.
    fed.front.receive(0xFE);
    fed.front.receive(0x01);
    EXPECT_TRUE(fed.controller.increment());
    EXPECT_TRUE(fed.controller.entryShift());
    EXPECT_EQ(fed.controller.shift(), 0);
}

TEST(LcdController, CustomCharactersGoToCgramAndShowAsPlaceholders)
{
    const std::string heart = "\x0a\x1f\x1f\x1f\x0e\x04";
    Fed fed(size(16, 2), cursorOn + "ab" + ins(0x48) + heart + "\xE0\xFF");
    // Writing patterns leaves the text, the display shift and the glass alone.
    EXPECT_TRUE(fed.controller.inCgram());
    EXPECT_EQ(fed.controller.shift(), 0);
    std::vector<unsigned> second(fed.controller.cgram().begin() + 8, fed.controller.cgram().begin() + 16);
    EXPECT_EQ(second, (std::vector<unsigned>{0x0a, 0x1f, 0x1f, 0x1f, 0x0e, 0x04, 0x00, 0x1f}));
    lcd::Screen screen = lcd::render(fed.controller);
    EXPECT_EQ(screen.rows[0], pad("ab", 16));
    EXPECT_FALSE(screen.cursorVisible()); // the counter points into CGRAM

    fed.front.receive(0xFE);
    fed.front.receive(0x82);
    fed.front.receive(0x01);
    fed.front.receive(0x09); // codes 8-15 repeat 0-7
    screen = lcd::render(fed.controller);
    EXPECT_EQ(screen.rows[0], "ab" + std::string(lcd::customGlyph) + lcd::customGlyph + std::string(12, ' '));
    EXPECT_EQ(screen.cursorCol, 4);
}

TEST(LcdController, CharacterRomGlyphs)
{
    Fed fed(size(16, 2), "\\~\x7f\xb1\xe4\xdf\x10");
    EXPECT_EQ(lcd::render(fed.controller).rows[0], "¥→←ｱμﾟ " + std::string(9, ' '));
}

TEST(LcdGeometry, ParsesTheSizesTheControllerCanDrive)
{
    for (const char* good : {"16x2", "20x4", "16x1", "40x2", "8x1", "80x1"})
        EXPECT_TRUE(lcd::parseGeometry(good).has_value()) << good;
    for (const char* bad : {"20x3", "41x2", "21x4", "81x1", "0x2", "x2", "16x", "16*2", "16x2x", "-16x2", ""})
        EXPECT_FALSE(lcd::parseGeometry(bad).has_value()) << bad;
    auto g = lcd::parseGeometry("20x4");
    EXPECT_EQ(g->rowAddress(0), 0x00);
    EXPECT_EQ(g->rowAddress(1), 0x40);
    EXPECT_EQ(g->rowAddress(2), 0x14);
    EXPECT_EQ(g->rowAddress(3), 0x54);
}

} // namespace
