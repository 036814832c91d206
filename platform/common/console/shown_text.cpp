#include "platform/common/console/shown_text.h"

#include <stdio.h>

namespace {

// The length of the UTF-8 sequence at `s` that encodes a printable
// character (not a C1 control, not overlong, no surrogate); 0 for none.
size_t printableSequence(const unsigned char* s)
{
    unsigned char b = s[0];
    if (b < 0x80)
        return b >= 0x20 && b != 0x7F ? 1 : 0;
    size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0)
        return 0;
    unsigned long code = b & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if ((s[i] & 0xC0) != 0x80)
            return 0; // also ends at the string's terminating 0
        code = code << 6 | (s[i] & 0x3F);
    }
    static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return code >= 0x80 && code <= 0x9F ? 0 : length;
}

} // namespace

std::string shownText(const char* text)
{
    std::string shown;
    const unsigned char* s = (const unsigned char*)text;
    while (*s) {
        size_t length = printableSequence(s);
        if (length) {
            shown.append((const char*)s, length);
            s += length;
            continue;
        }
        char escaped[5];
        snprintf(escaped, sizeof escaped, "\\x%02X", *s++);
        shown += escaped;
    }
    return shown;
}
