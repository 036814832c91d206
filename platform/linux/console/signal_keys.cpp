#include "platform/linux/console/signal_keys.h"

#include <signal.h>
#include <stdlib.h>

#include "platform/linux/events/signals.h"

namespace {

int lastKey = -1;   // taken and not yet seen to go out, or -1
int heldSignal = 0; // the signal that key stands for, or 0
bool givenAsKeys = false;

void noTerminal(bool) {}
int noSignal(int)
{
    return 0;
}
void (*consoleSignalKeys)(bool) = noTerminal;
int (*consoleSignalOfKey)(int) = noSignal;

void settle()
{
    int sig = heldSignal;
    heldSignal = 0;
    lastKey = -1;
    if (givenAsKeys) {
        givenAsKeys = false;
        consoleSignalKeys(true);
    }
    if (sig) {
        raise(sig); // noted by the handlers, acted on at the safe place
        handlePendingSignal();
    }
}

} // namespace

void signalKeysOnTerminal(void (*asSignals)(bool), int (*signalOf)(int))
{
    consoleSignalKeys = asSignals;
    consoleSignalOfKey = signalOf;
}

void signalKeysReading()
{
    if (lastKey >= 0)
        settle(); // a key read and not sent: the next one is no key for a line
    if (!givenAsKeys) {
        givenAsKeys = true;
        consoleSignalKeys(false);
    }
}

void signalKeyTaken(int code)
{
    lastKey = code;
    heldSignal = consoleSignalOfKey(code);
    static bool atEnd = false;
    if (heldSignal && !atEnd) {
        atEnd = true;
        atexit(signalKeysOtherStep); // a program that ends on such a key ends by its signal
    }
}

void signalKeysByteSent(unsigned char byte)
{
    if (lastKey < 0)
        return;
    if (lastKey == byte) {
        lastKey = -1; // a key for the far end: the next read goes on so
        heldSignal = 0;
    } else {
        settle();
    }
}

void signalKeysOtherStep()
{
    if (lastKey >= 0 || givenAsKeys)
        settle();
}
