#pragma once
#include <string>

namespace sim {

// Writes all of `bytes` to a blocking `fd`, going on after a signal; false
// when a write fails.
bool writeAll(int fd, const std::string& bytes);

} // namespace sim
