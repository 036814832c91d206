#pragma once

namespace sim {

// The monotonic clock, in microseconds (byte logs) and milliseconds (deadlines).
long long monotonicUs();
long long monotonicMs();

} // namespace sim
