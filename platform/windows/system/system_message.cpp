#include "platform/windows/system/system_message.h"

#include <windows.h>

#include <stdio.h>

namespace {

std::string withNumber(unsigned long err, const char* before, const char* after)
{
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0, err, 0, text,
        sizeof text, 0);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.'))
        n--;
    char number[32];
    snprintf(number, sizeof number, "error %lu", err);
    if (n == 0)
        return number;
    return std::string(text, n) + before + number + after;
}

} // namespace

std::string systemMessage(unsigned long err)
{
    return withNumber(err, " (", ")");
}

std::string systemReason(unsigned long err)
{
    return withNumber(err, ", ", "");
}
