#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lcd {

// How a module's glass is wired to the controller. One row shows a stretch of
// a DDRAM line; a four-row module folds each of the two 40-character lines
// over two rows (rows 2 and 3 continue rows 0 and 1).
struct Geometry {
    int cols = 16;
    int rows = 2;

    // One-row modules run the controller in 1-line mode (80 addresses in a row).
    bool twoLineMode() const { return rows > 1; }
    int lineLength() const { return twoLineMode() ? 40 : 80; }
    // DDRAM address of a row's first column, without display shift.
    std::uint8_t rowAddress(int row) const;
};

// "16x2", "20x4", "16x1", ...: rows 1, 2 or 4, as many columns as the
// controller's DDRAM lines hold (80, 40, 20). Nothing for anything else.
std::optional<Geometry> parseGeometry(const std::string& text);

std::string geometryName(const Geometry& g);

} // namespace lcd
