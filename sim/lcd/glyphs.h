#pragma once
#include <cstdint>
#include <string>

namespace lcd {

// What a character code looks like on the glass, as one terminal column of
// UTF-8: the controller's standard character ROM (ASCII in the middle, with
// the yen sign and two arrows in place of \ ~ DEL, katakana and Greek above
// 0xA0). Codes 0x00-0x0F show one of the eight custom characters, whose dots
// a text cell cannot show, so they share one placeholder.
const char* glyph(std::uint8_t code);

extern const char* const customGlyph;

} // namespace lcd
