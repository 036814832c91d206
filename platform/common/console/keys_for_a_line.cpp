#include "platform/common/console/keys_for_a_line.h"

#include <stdlib.h>

namespace {

// The one the program's end settles: a program that ends on such a key
// ends by its signal.
KeysForALine* atEnd = 0;

} // namespace

void KeysForALine::settle()
{
    int sig = heldSignal_;
    heldSignal_ = 0;
    lastKey_ = -1;
    if (plain_) {
        plain_ = false;
        host_.keysArePlainCodes(false);
    }
    if (sig)
        host_.actAsSignal(sig);
}

void KeysForALine::reading()
{
    if (lastKey_ >= 0)
        settle(); // a key read and not sent: the next one is no key for a line
    if (!plain_) {
        plain_ = true;
        host_.keysArePlainCodes(true);
    }
}

void KeysForALine::taken(int code)
{
    lastKey_ = code;
    heldSignal_ = host_.signalOf(code);
    if (heldSignal_ && !endHooked_) {
        endHooked_ = true;
        atEnd = this;
        atexit([] {
            if (atEnd->heldSignal_)
                atEnd->settle();
        });
    }
}

void KeysForALine::byteSent(unsigned char byte)
{
    if (lastKey_ < 0)
        return;
    if (lastKey_ == byte) {
        lastKey_ = -1; // a key for the far end: the next read goes on so
        heldSignal_ = 0;
    } else {
        settle();
    }
}

void KeysForALine::otherStep()
{
    if (lastKey_ >= 0 || plain_)
        settle();
}
