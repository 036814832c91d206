#pragma once
#include <string>

namespace lcdsim {

// Writes `content` under a temporary name beside `path`, then renames it, so
// a reader sees either the old file or the new one, never half of one.
bool writeFileAtomically(const std::string& path, const std::string& content);

} // namespace lcdsim
