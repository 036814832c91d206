#pragma once
#include <string>

namespace harness {

// What the terminal receives when a program writes `bytes` with putch, or
// to standard output on a terminal: printable ASCII and the bell, backspace,
// tab, line feed and carriage return as they are; any other byte (0x7F and
// the upper half too) as the PC screen's glyph, in UTF-8.
std::string shownOnScreen(const std::string& bytes);

} // namespace harness
