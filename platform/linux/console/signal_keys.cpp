#include "platform/linux/console/signal_keys.h"

#include <signal.h>

#include "platform/common/console/keys_for_a_line.h"
#include "platform/linux/events/signals.h"

namespace {

void noTerminal(bool) {}
int noSignal(int)
{
    return 0;
}

// The terminal's part, once console_terminal has said it.
class TerminalSignalKeys final : public KeysForALine::Host {
public:
    void (*asSignals)(bool) = noTerminal;
    int (*signalOfKey)(int) = noSignal;

    void keysArePlainCodes(bool plain) override { asSignals(!plain); }
    int signalOf(int code) override { return signalOfKey(code); }
    void actAsSignal(int sig) override
    {
        raise(sig); // noted by the handlers, acted on at the safe place
        handlePendingSignal();
    }
};

TerminalSignalKeys terminal;
KeysForALine keys(terminal);

} // namespace

void signalKeysOnTerminal(void (*asSignals)(bool), int (*signalOf)(int))
{
    terminal.asSignals = asSignals;
    terminal.signalOfKey = signalOf;
}

void signalKeysReading()
{
    keys.reading();
}

void signalKeyTaken(int code)
{
    keys.taken(code);
}

void signalKeysByteSent(unsigned char byte)
{
    keys.byteSent(byte);
}

void signalKeysOtherStep()
{
    keys.otherStep();
}
