#include "platform/common/hex_looks.h"

#include <string.h>

const char* hexLooksWrong(const unsigned char* text, size_t length)
{
    if (length == 0)
        return 0;
    if (memchr(text, 0, length))
        return "it holds NUL bytes";
    bool lineStart = true;
    for (size_t i = 0; i < length; i++) {
        if (lineStart && text[i] == ':')
            return 0;
        lineStart = text[i] == '\n';
    }
    return "no line starts with ':'";
}
