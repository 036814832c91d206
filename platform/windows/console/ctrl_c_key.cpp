#include "platform/windows/console/ctrl_c_key.h"

#include "platform/common/console/keys_for_a_line.h"
#include "platform/windows/console/console_mode.h"
#include "platform/windows/events/ctrl_events.h"

namespace {

const int ctrlC = 3;
const int ctrlCTyped = 1; // the one signal a console's key makes here

class ConsoleCtrlCKey final : public KeysForALine::Host {
public:
    void keysArePlainCodes(bool plain) override { consoleCtrlCAsKey(plain); }
    // A Ctrl-C the console would have made an event of.
    int signalOf(int code) override { return code == ctrlC && consoleInput() != 0 ? ctrlCTyped : 0; }
    void actAsSignal(int) override
    {
        ctrlTyped();
        handlePendingCtrl();
    }
};

ConsoleCtrlCKey console;
KeysForALine keys(console);

} // namespace

void ctrlCKeyReading()
{
    keys.reading();
}

void ctrlCKeyTaken(int code)
{
    keys.taken(code);
}

void ctrlCKeyByteSent(unsigned char byte)
{
    keys.byteSent(byte);
}

void ctrlCKeyOtherStep()
{
    keys.otherStep();
}
