#include "sim/lcd/ddram_address.h"

namespace lcd {

int lineOf(std::uint8_t address, const Geometry& g)
{
    return g.twoLineMode() && (address & 0x40) ? 1 : 0;
}

int offsetOf(std::uint8_t address, const Geometry& g)
{
    return g.twoLineMode() ? (address & 0x3F) : address;
}

std::uint8_t addressOf(int line, int offset, const Geometry& g)
{
    return static_cast<std::uint8_t>((line ? 0x40 : 0x00) + offset % g.lineLength());
}

std::uint8_t validAddress(std::uint8_t address, const Geometry& g)
{
    address &= 0x7F;
    if (offsetOf(address, g) < g.lineLength())
        return address;
    int line = lineOf(address, g);
    int lines = g.twoLineMode() ? 2 : 1;
    return addressOf((line + 1) % lines, 0, g);
}

std::uint8_t nextAddress(std::uint8_t address, const Geometry& g)
{
    int line = lineOf(address, g);
    int offset = offsetOf(address, g) + 1;
    if (offset < g.lineLength())
        return addressOf(line, offset, g);
    int lines = g.twoLineMode() ? 2 : 1;
    return addressOf((line + 1) % lines, 0, g);
}

std::uint8_t previousAddress(std::uint8_t address, const Geometry& g)
{
    int line = lineOf(address, g);
    int offset = offsetOf(address, g);
    if (offset > 0)
        return addressOf(line, offset - 1, g);
    int lines = g.twoLineMode() ? 2 : 1;
    return addressOf((line + lines - 1) % lines, g.lineLength() - 1, g);
}

} // namespace lcd
