#pragma once
#include <cstdint>

#include "sim/lcd/geometry.h"

namespace lcd {

// The address counter's walk through DDRAM. In 2-line mode the two lines are
// 0x00-0x27 and 0x40-0x67, and the counter jumps 0x27 -> 0x40 and 0x67 -> 0x00
// (the same way back when decrementing); in 1-line mode it runs 0x00-0x4F.
std::uint8_t nextAddress(std::uint8_t address, const Geometry& g);
std::uint8_t previousAddress(std::uint8_t address, const Geometry& g);

// An address that no line holds (0x28-0x3F, 0x68-0x7F in 2-line mode) is
// taken as the start of the line that follows, where the counter would go.
std::uint8_t validAddress(std::uint8_t address, const Geometry& g);

// Which DDRAM line an address lies on and where on it.
int lineOf(std::uint8_t address, const Geometry& g);
int offsetOf(std::uint8_t address, const Geometry& g);
std::uint8_t addressOf(int line, int offset, const Geometry& g);

} // namespace lcd
