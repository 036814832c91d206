#include "platform/common/lines/net/net_address.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

bool splitAddress(const char* setting, std::string& host, std::string& port, bool& bracketed)
{
    const char* rest = strstr(setting, "://");
    if (!rest)
        return false;
    std::string address = rest + 3;
    size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
        return false;
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    return !host.empty() && port.find_first_of("/[]") == std::string::npos;
}

bool usablePort(const std::string& port)
{
    if (isdigit((unsigned char)port[0])) {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        long number = strtol(port.c_str(), 0, 10);
        return number >= 1 && number <= 65535;
    }
    if (!isalpha((unsigned char)port[0]))
        return false;
    for (char c : port)
        if (!isalnum((unsigned char)c) && c != '-' && c != '_')
            return false;
    return true;
}
