#pragma once
#include <string>

namespace harness {

// What a DOS program reads of a file in text mode: no carriage returns,
// nothing from 0x1A on.
std::string dosText(const std::string& content);

} // namespace harness
