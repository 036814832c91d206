#include "platform/windows/console_mode.h"

#include <windows.h>

namespace {

HANDLE input = 0;
DWORD savedMode = 0;
volatile LONG taken = 0;

} // namespace

void consoleTake()
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (in == INVALID_HANDLE_VALUE || !in || !GetConsoleMode(in, &mode))
        return;
    input = in;
    savedMode = mode;
    DWORD keys = (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT)) |
                 ENABLE_PROCESSED_INPUT;
    if (SetConsoleMode(in, keys))
        InterlockedExchange(&taken, 1);
}

void consoleRestore()
{
    if (InterlockedExchange(&taken, 0))
        SetConsoleMode(input, savedMode);
}

void* consoleInput()
{
    return input;
}
