/*
 * Draws the screen as a framed block of text and keeps it in one place on the terminal. drawFrame
 * builds the whole text, and TerminalView goes back up over the last frame before it writes the
 * next in a single piece.
 */
#include "sim/lcd/terminal_view.h"

#include <cstdio>

#include "sim/lcd/glyphs.h"

namespace lcdsim {

namespace {

std::string border(const char* left, const char* right, int cols)
{
    std::string line = left;
    for (int i = 0; i < cols; ++i)
        line += "\u2500"; // ─
    return line + right;
}

std::string cursorStyle(const lcd::Screen& screen)
{
    if (screen.underline && screen.block)
        return "\x1b[4;5;7m";
    return screen.block ? "\x1b[5;7m" : "\x1b[4m";
}

} // namespace

std::string drawFrame(const lcd::Screen& screen, const std::string& status)
{
    // Width and cells come from `codes`, since a glyph in `rows` can take several bytes.
    int cols = screen.codes.empty() ? 0 : static_cast<int>(screen.codes[0].size());
    std::string out = border("\u250c", "\u2510", cols) + "\x1b[K\n"; // ┌ ┐
    for (std::size_t r = 0; r < screen.codes.size(); ++r) {
        out += "\u2502"; // │
        for (int c = 0; c < cols; ++c) {
            bool cursor = screen.cursorRow == static_cast<int>(r) && screen.cursorCol == c;
            if (cursor)
                out += cursorStyle(screen);
            out += lcd::glyph(screen.codes[r][c]);
            if (cursor)
                out += "\x1b[0m";
        }
        out += "\u2502\x1b[K\n";
    }
    out += border("\u2514", "\u2518", cols) + "\x1b[K\n"; // └ ┘
    out += "\x1b[2m" + status + "\x1b[0m\x1b[K\n";
    return out;
}

TerminalView::~TerminalView()
{
    // Nothing drawn means that the cursor was never hidden.
    if (linesDrawn_ > 0) {
        std::fputs("\x1b[?25h", stdout); // the terminal's own cursor back
        std::fflush(stdout);
    }
}

void TerminalView::draw(const lcd::Screen& screen, const std::string& status)
{
    std::string out;
    if (linesDrawn_ == 0)
        out += "\x1b[?25l"; // it would stand below the frame and distract
    else
        out += "\x1b[" + std::to_string(linesDrawn_) + "F";
    out += drawFrame(screen, status);
    // Two borders and the status line on top of the rows: 5 for a 16x2. The next draw moves up by
    // this count, so it must match the line ends in drawFrame.
    linesDrawn_ = static_cast<int>(screen.codes.size()) + 3;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

} // namespace lcdsim
