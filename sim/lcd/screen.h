#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/lcd/controller.h"

namespace lcd {

// What the glass shows: one string of glyphs per row (one glyph per column)
// and where the cursor stands. A display that is switched off shows blank
// rows and no cursor; its DDRAM is kept.
struct Screen {
    std::vector<std::string> rows;
    std::vector<std::vector<std::uint8_t>> codes; // the character code of each cell
    int cursorRow = -1; // -1: no cursor in the window
    int cursorCol = -1;
    bool underline = false; // cursor on
    bool block = false;     // blinking block

    bool cursorVisible() const { return cursorRow >= 0; }
};

Screen render(const Controller& controller);

// Row and column where a DDRAM address shows through the current display
// shift; false when it lies outside the window.
bool visiblePosition(const Controller& controller, std::uint8_t address, int& row, int& col);

} // namespace lcd
