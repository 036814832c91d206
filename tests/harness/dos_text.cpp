#include "tests/harness/dos_text.h"

namespace harness {

std::string dosText(const std::string& content)
{
    std::string text;
    for (char c : content) {
        if (c == '\x1A')
            break;
        if (c != '\r')
            text += c;
    }
    return text;
}

} // namespace harness
