#pragma once
#include <string>

namespace harness {

// What the terminal receives when a program writes `bytes` with putch: a
// PC's glyph for each control code that the PC screen shows as a glyph,
// the rest unchanged (bell, backspace, tab, line feed, carriage return act).
std::string shownOnScreen(const std::string& bytes);

} // namespace harness
