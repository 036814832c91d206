#include "platform/windows/console/ctrl_c_key.h"

#include <stdlib.h>

#include "platform/windows/console/console_mode.h"
#include "platform/windows/events/ctrl_events.h"

namespace {

const int ctrlC = 3;
int lastKey = -1; // taken and not yet seen to go out, or -1
bool held = false; // that key is a Ctrl-C the console would have made an event of
bool givenAsKey = false;

void settle()
{
    bool typed = held;
    held = false;
    lastKey = -1;
    if (givenAsKey) {
        givenAsKey = false;
        consoleCtrlCAsKey(false);
    }
    if (typed) {
        ctrlTyped();
        handlePendingCtrl();
    }
}

void settleAtEnd()
{
    if (held)
        settle();
}

} // namespace

void ctrlCKeyReading()
{
    if (lastKey >= 0)
        settle(); // a key read and not sent: the next one is no key for a line
    if (!givenAsKey) {
        givenAsKey = true;
        consoleCtrlCAsKey(true);
    }
}

void ctrlCKeyTaken(int code)
{
    lastKey = code;
    held = code == ctrlC && consoleInput() != 0;
    static bool atEnd = false;
    if (held && !atEnd) {
        atEnd = true;
        atexit(settleAtEnd); // a program that ends on Ctrl-C ends as by Ctrl-C
    }
}

void ctrlCKeyByteSent(unsigned char byte)
{
    if (lastKey < 0)
        return;
    if (lastKey == byte) {
        lastKey = -1; // a key for the far end: the next read goes on so
        held = false;
    } else {
        settle();
    }
}

void ctrlCKeyOtherStep()
{
    if (lastKey >= 0 || givenAsKey)
        settle();
}
