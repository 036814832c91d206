#pragma once
#include <string>

namespace wine {

// What Wine's console wrote on the terminal, as text: its control
// sequences (cursor moves, colours, title) dropped and CR LF as LF.
std::string consoleText(const std::string& terminalBytes);

} // namespace wine
