#include "platform/windows/console/console_mode.h"

#include <windows.h>

#include "platform/windows/events/ctrl_events.h"

namespace {

HANDLE input = 0;
DWORD savedMode = 0;
DWORD keysMode = 0;
volatile LONG taken = 0;
volatile LONG ctrlCIsKey = 0;

// The Ctrl-C key, put in the console's input as the console would have.
bool ctrlCIntoInput()
{
    if (!ctrlCIsKey)
        return false;
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.uChar.UnicodeChar = 3;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    return WriteConsoleInputW(input, &record, 1, &written) && written == 1;
}

} // namespace

void consoleTake()
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (in == INVALID_HANDLE_VALUE || !in || !GetConsoleMode(in, &mode))
        return;
    input = in;
    savedMode = mode;
    ctrlKeepsConsole(consoleRestore);
    ctrlCMayBeKey(ctrlCIntoInput);
    DWORD keys = (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT)) |
                 ENABLE_PROCESSED_INPUT;
    keysMode = keys;
    if (SetConsoleMode(in, keys))
        InterlockedExchange(&taken, 1);
}

void consoleRestore()
{
    if (InterlockedExchange(&taken, 0))
        SetConsoleMode(input, savedMode);
}

void consoleCtrlCAsKey(bool asKey)
{
    if (!taken)
        return;
    InterlockedExchange(&ctrlCIsKey, asKey ? 1 : 0);
    SetConsoleMode(input, asKey ? keysMode & ~ENABLE_PROCESSED_INPUT : keysMode);
}

void* consoleInput()
{
    return input;
}
