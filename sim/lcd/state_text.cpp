/*
 * Writes the display's state as text, one item per line. The rows and the cursor come from render,
 * so they follow the display shift and go blank when the display is off. The modes, DDRAM and
 * CGRAM are read straight from the controller and keep showing what it holds.
 */
#include "sim/lcd/state_text.h"

#include <cstdio>

#include "sim/lcd/ddram_address.h"
#include "sim/lcd/glyphs.h"
#include "sim/lcd/screen.h"

namespace lcd {

namespace {

const char* onOff(bool on)
{
    return on ? "on" : "off";
}

std::string hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

} // namespace

std::string stateText(const Controller& controller, const SerialFront& front, long long bytes)
{
    const Geometry& g = controller.geometry();
    Screen screen = render(controller);
    std::string out;
    out += "size: " + geometryName(g) + "\n";
    for (int r = 0; r < g.rows; ++r)
        out += "line" + std::to_string(r) + ": |" + screen.rows[r] + "|\n";
    out += "cursor_at: ";
    // "none" covers a display that is off, cursor and blink both off, a counter that points into
    // CGRAM, and an address outside the window.
    out += screen.cursorVisible() ? std::to_string(screen.cursorRow) + " " + std::to_string(screen.cursorCol) : "none";
    out += "\n";
    out += "address: " + hex(controller.addressCounter()) + "\n";
    out += std::string("ram: ") + (controller.inCgram() ? "cgram" : "ddram") + "\n";
    out += std::string("display: ") + onOff(controller.displayOn()) + "\n";
    out += std::string("cursor: ") + onOff(controller.cursorOn()) + "\n";
    out += std::string("blink: ") + onOff(controller.blinkOn()) + "\n";
    out += std::string("entry: ") + (controller.increment() ? "increment" : "decrement") + "\n";
    out += std::string("entry_shift: ") + onOff(controller.entryShift()) + "\n";
    out += "shift: " + std::to_string(controller.shift()) + "\n";
    out += std::string("instruction_pending: ") + (front.awaitingInstruction() ? "yes" : "no") + "\n";
    out += "bytes: " + std::to_string(bytes) + "\n";
    for (int line = 0; line < (g.twoLineMode() ? 2 : 1); ++line) {
        out += "ddram" + std::to_string(line) + ": |";
        // In memory order, without the shift: two lines of 40 or one of 80. Codes 0x00-0x0F all
        // print as the same placeholder.
        for (int offset = 0; offset < g.lineLength(); ++offset)
            out += glyph(controller.ddram(addressOf(line, offset, g)));
        out += "|\n";
    }
    // Eight bytes for each character, top row first: row 3 of character 2 is byte 19.
    for (int ch = 0; ch < 8; ++ch) {
        out += "cgram" + std::to_string(ch) + ":";
        for (int dotRow = 0; dotRow < 8; ++dotRow) {
            char text[4];
            std::snprintf(text, sizeof text, " %02x", controller.cgram()[ch * 8 + dotRow]);
            out += text;
        }
        out += "\n";
    }
    return out;
}

} // namespace lcd
