/*
 * Feeds raw serial bytes through the front into a controller, then checks single lines of the text
 * dump, so their order stays free.
 */
#include <gtest/gtest.h>

#include "sim/lcd/controller.h"
#include "sim/lcd/serial_front.h"
#include "sim/lcd/state_text.h"

namespace {

TEST(LcdStateText, ReportsRowsCursorCounterAndModes)
{
    lcd::Controller controller;
    lcd::SerialFront front(controller);
    // 0x48 selects CGRAM address 8, row 0 of character 1; writing 0x1f moves it to 0x09, which
    // leaves no cursor position on screen. The last 0xFE has no instruction byte after it, hence
    // the pending state.
    const std::string bytes = "\xFE\x0F" "Hi" "\xFE\xC1" "!" "\xFE\x07" "\xFE\x48" "\x1f" "\xFE";
    for (unsigned char b : bytes)
        front.receive(b);
    std::string state = lcd::stateText(controller, front, 42);
    for (const char* line : {"size: 16x2\n", "line0: |Hi              |\n", "line1: | !              |\n",
             "cursor_at: none\n", "address: 0x09\n", "ram: cgram\n", "display: on\n", "cursor: on\n",
             "blink: on\n", "entry: increment\n", "entry_shift: on\n", "shift: 0\n", "instruction_pending: yes\n",
             "bytes: 42\n", "cgram1: 1f 00 00 00 00 00 00 00\n"})
        EXPECT_NE(state.find(line), std::string::npos) << line << "in:\n" << state;
    EXPECT_EQ(state.find("line2:"), std::string::npos);
}

TEST(LcdStateText, CursorAndDdramLines)
{
    lcd::Controller controller(*lcd::parseGeometry("20x4"));
    lcd::SerialFront front(controller);
    // The literal is split before "end" because \xD4 would absorb the hex digit e. 0xD4 sets
    // address 0x54, 20 cells past 0x40, hence the 20 spaces in ddram1.
    const std::string bytes = "\xFE\x0E" "\xFE\xD4" "end" "\xFE\x04";
    for (unsigned char b : bytes)
        front.receive(b);
    std::string state = lcd::stateText(controller, front, 0);
    EXPECT_NE(state.find("line3: |end                 |\n"), std::string::npos) << state;
    EXPECT_NE(state.find("cursor_at: 3 3\n"), std::string::npos) << state;
    EXPECT_NE(state.find("entry: decrement\n"), std::string::npos) << state;
    EXPECT_NE(state.find("ddram1: |" + std::string(20, ' ') + "end" + std::string(17, ' ') + "|\n"),
        std::string::npos) << state;
}

} // namespace
