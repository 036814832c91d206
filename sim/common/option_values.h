#pragma once
#include <string>

namespace sim {

// A whole number in decimal, from `low` to `high`.
bool parseNumber(const std::string& text, int low, int high, int& out);

// "HOST:PORT", an IPv6 host in brackets ("[::1]:5555"), the port 1 to 65535.
bool parseHostPort(const std::string& text, std::string& host, int& port);

} // namespace sim
