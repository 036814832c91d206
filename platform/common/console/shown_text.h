#pragma once
#include <string>

// `text` (a setting's value, a path) as a message may show it on a
// terminal: control characters, C1 controls and bytes that are not UTF-8
// appear as \xHH, so that no value can act as a terminal command.
std::string shownText(const char* text);
