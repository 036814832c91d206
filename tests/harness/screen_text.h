#pragma once
#include <string>

namespace harness {

// What the terminal receives when a program writes `bytes` with putch, or
// to standard output on a terminal: the PC screen's glyph (as UTF-8) for
// every control code and every byte from 0x7F up, except bell, backspace,
// tab, line feed and carriage return, which pass unchanged and act.
std::string shownOnScreen(const std::string& bytes);

} // namespace harness
