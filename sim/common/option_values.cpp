/*
 * Turns option text into checked numbers and host-port pairs.
 */
#include "sim/common/option_values.h"

#include <cstdlib>

namespace sim {

bool parseNumber(const std::string& text, int low, int high, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Text left after the digits, as in "12x", is refused, and `out` is untouched on failure.
    if (*end != '\0' || value < low || value > high)
        return false;
    out = int(value);
    return true;
}

bool parseHostPort(const std::string& text, std::string& host, int& port)
{
    // The last colon splits, so "[::1]:5555" gives host "::1" and port 5555.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return parseNumber(text.substr(colon + 1), 1, 65535, port);
}

} // namespace sim
