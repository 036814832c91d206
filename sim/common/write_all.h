#pragma once
#include <string>

namespace sim {

// Writes all of `bytes` to a blocking `fd`, going on after a signal; false
// when a write fails.
bool writeAll(int fd, const std::string& bytes);

// Writes what a non-blocking `fd` takes of `pending` and erases it there;
// false with errno set when a write fails for good.
bool writeSome(int fd, std::string& pending);

} // namespace sim
