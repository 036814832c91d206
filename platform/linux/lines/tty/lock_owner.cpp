#include "platform/linux/lines/tty/lock_owner.h"

#include <string.h>

namespace {

// The kernel's own limit on process numbers (PID_MAX_LIMIT on 64 bits).
const long maxProcess = 4194304;

// A number as text, spaces before it and a newline after: "%10d\n" and "%d\n".
bool isTextNumber(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && text[i] == ' ')
        i++;
    size_t digits = i;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        i++;
    return i > digits && i + 1 == length && text[i] == '\n';
}

} // namespace

long lockOwnerFrom(const char* bytes, size_t length)
{
    // Four bytes that read as a number and a newline are text: as a binary
    // int they would be a number far past any process's.
    if (length == sizeof(int) && !isTextNumber(bytes, length)) {
        int binary;
        memcpy(&binary, bytes, sizeof binary);
        return binary > 0 && binary <= maxProcess ? binary : 0;
    }
    size_t i = 0;
    while (i < length && (bytes[i] == ' ' || bytes[i] == '\t'))
        i++;
    long number = 0;
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; i++) {
        number = number * 10 + (bytes[i] - '0');
        if (number > maxProcess)
            return 0; // counted no further: it could only grow
    }
    return number;
}
