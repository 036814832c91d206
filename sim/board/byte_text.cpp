#include "sim/board/byte_text.h"

#include <cstdio>

namespace board {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

namespace {

// Two hex digits as one byte's value; -1 when either is no hex digit.
int hexPair(char high, char low)
{
    int h = hexValue(high);
    int l = hexValue(low);
    return h < 0 || l < 0 ? -1 : h << 4 | l;
}

} // namespace

std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            if (i + 2 >= text.size())
                return std::nullopt;
            int value = hexPair(text[i + 1], text[i + 2]);
            if (value < 0)
                return std::nullopt;
            out += char(value);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> bytesFromHex(std::string_view hex)
{
    std::string out;
    size_t i = 0;
    while (i < hex.size()) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= hex.size())
            return std::nullopt;
        int value = hexPair(hex[i], hex[i + 1]);
        if (value < 0)
            return std::nullopt;
        out += char(value);
        i += 2;
    }
    return out;
}

std::string printable(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        unsigned char b = (unsigned char)c;
        if (b == '\r')
            out += "\\r";
        else if (b == '\n')
            out += "\\n";
        else if (b == '\\')
            out += "\\\\";
        else if (b >= 0x20 && b < 0x7F)
            out += c;
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out += buf;
        }
    }
    return out;
}

std::string lineSafe(std::string_view bytes)
{
    std::string out = printable(bytes);
    for (char& c : out)
        if (c == ':' || c == '=')
            c = '.';
    return out;
}

} // namespace board
