/*
 * Maps glass rows to DDRAM addresses and turns size texts such as "20x4" into a checked Geometry
 * and back.
 */
#include "sim/lcd/geometry.h"

#include <cstdlib>

namespace lcd {

std::uint8_t Geometry::rowAddress(int row) const
{
    // Odd rows lie on the 0x40 line, and rows 2 and 3 start `cols` further on: with 20x4 the rows
    // start at 0x00, 0x40, 0x14 and 0x54.
    std::uint8_t base = (row & 1) ? 0x40 : 0x00;
    return static_cast<std::uint8_t>(base + (row >= 2 ? cols : 0));
}

std::optional<Geometry> parseGeometry(const std::string& text)
{
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9'))
            return std::nullopt;
    if (x > 3 || text.size() - x - 1 > 1)
        return std::nullopt;
    Geometry g;
    g.cols = std::atoi(text.substr(0, x).c_str());
    g.rows = std::atoi(text.substr(x + 1).c_str());
    // Any row count other than 1, 2 or 4 gives a limit of 0, which no width of 1 or more can meet,
    // so "16x3" is refused here.
    int maxCols = g.rows == 1 ? 80 : g.rows == 2 ? 40 : g.rows == 4 ? 20 : 0;
    if (g.cols < 1 || g.cols > maxCols)
        return std::nullopt;
    return g;
}

std::string geometryName(const Geometry& g)
{
    return std::to_string(g.cols) + "x" + std::to_string(g.rows);
}

} // namespace lcd
