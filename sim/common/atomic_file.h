#pragma once
#include <string>

namespace sim {

// Writes `content` under a temporary name beside `path`, then renames it, so
// a reader sees either the old file or the new one, never half of one.
// False with errno set when it could not.
bool writeFileAtomically(const std::string& path, const std::string& content);

} // namespace sim
