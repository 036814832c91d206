#pragma once
#include <string>
#include <vector>

#include "tests/harness/line.h"

namespace harness {

// What a simulated peer received, from its byte log (--log): one
// "<monotonic µs> <hex>" entry a line, "#" lines are comments.
std::vector<Line::Byte> readByteLog(const std::string& path);
// Waits until the logged bytes end with `tail`.
bool waitForByteLogTail(const std::string& path, const std::string& tail, int timeoutMs);

} // namespace harness
