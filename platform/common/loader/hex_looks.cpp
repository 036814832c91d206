#include "platform/common/loader/hex_looks.h"

#include <stdio.h>
#include <string.h>

namespace {

// Enough to judge a file by its start, far more than a header line.
const size_t lookedAt = 64 * 1024;

} // namespace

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

const char* hexStartLooksWrong(int (*nextByte)(void* source), void* source)
{
    static unsigned char start[lookedAt];
    size_t length = 0;
    int c;
    while (length < lookedAt && (c = nextByte(source)) != EOF)
        start[length++] = (unsigned char)c;
    return hexLooksWrong(start, length);
}

namespace {

struct CountedSource {
    int (*nextByte)(void*);
    void* source;
    long count;
};

int countedNext(void* counted)
{
    CountedSource& c = *(CountedSource*)counted;
    int byte = c.nextByte(c.source);
    if (byte != EOF)
        c.count++;
    return byte;
}

} // namespace

long hexFileLength(int (*nextByte)(void* source), void* source, const char** why)
{
    CountedSource counted{nextByte, source, 0};
    *why = hexStartLooksWrong(countedNext, &counted);
    while (countedNext(&counted) != EOF) {
    }
    return counted.count;
}
