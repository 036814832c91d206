/*
 * Works out what the glass shows from the controller's memory, modes and display shift. render
 * goes from cell to address to fill the screen, and visiblePosition goes the other way to place
 * the cursor, so the two must treat the shift alike.
 */
#include "sim/lcd/screen.h"

#include "sim/lcd/ddram_address.h"
#include "sim/lcd/glyphs.h"

namespace lcd {

namespace {

std::uint8_t cellAddress(const Controller& c, int row, int col)
{
    const Geometry& g = c.geometry();
    std::uint8_t start = g.rowAddress(row);
    // With a positive shift the offset can run past the end of the line, so addressOf has to
    // accept offsets beyond it.
    return addressOf(lineOf(start, g), offsetOf(start, g) + col + c.shift(), g);
}

} // namespace

bool visiblePosition(const Controller& controller, std::uint8_t address, int& row, int& col)
{
    const Geometry& g = controller.geometry();
    int length = g.lineLength();
    for (int r = 0; r < g.rows; ++r) {
        std::uint8_t start = g.rowAddress(r);
        if (lineOf(start, g) != lineOf(address, g))
            continue;
        // The remainder can be negative in C++, hence the second round. On a 16x2, address 0x00
        // under shift 1 gives -1, then 39, which is outside the 16 columns.
        int c = ((offsetOf(address, g) - offsetOf(start, g) - controller.shift()) % length + length) % length;
        if (c < g.cols) {
            row = r;
            col = c;
            return true;
        }
    }
    return false;
}

Screen render(const Controller& controller)
{
    const Geometry& g = controller.geometry();
    Screen screen;
    screen.rows.assign(g.rows, std::string());
    screen.codes.assign(g.rows, std::vector<std::uint8_t>(g.cols, ' '));
    for (int r = 0; r < g.rows; ++r) {
        for (int col = 0; col < g.cols; ++col) {
            std::uint8_t code = controller.displayOn() ? controller.ddram(cellAddress(controller, r, col)) : ' ';
            screen.codes[r][col] = code;
            screen.rows[r] += glyph(code);
        }
    }
    // In CGRAM mode the counter holds a pattern address, not a place on the glass.
    if (controller.displayOn() && !controller.inCgram() && (controller.cursorOn() || controller.blinkOn())) {
        int row = -1;
        int col = -1;
        if (visiblePosition(controller, controller.addressCounter(), row, col)) {
            screen.cursorRow = row;
            screen.cursorCol = col;
            screen.underline = controller.cursorOn();
            screen.block = controller.blinkOn();
        }
    }
    return screen;
}

} // namespace lcd
