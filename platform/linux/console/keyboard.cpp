// kbhit and getch over standard input.
#include "platform/linux/console/keyboard.h"
#include "platform/linux/console/signal_keys.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "console/console.h"
#include "platform/common/console/key_decoder.h"
#include "platform/common/console/key_tests.h"
#include "platform/common/events/progress.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/system/clock.h"
#include "platform/linux/system/held_output.h"

namespace {

KeyDecoder decoder;
bool inputEnded = false;

void decode()
{
    decoder.decode(nowNs(), inputEnded);
}

bool stdinReadable()
{
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Standard input as the waits watch it.
class KeyboardSource : public WaitSource {
public:
    KeyboardSource() { waitWatch(*this); }
    bool watch(bool takesKeys, int& fd, short& events) override
    {
        if (!takesKeys || !keyboardWantsInput())
            return false;
        fd = STDIN_FILENO;
        events = POLLIN;
        return true;
    }
    long long decisionNs(bool takesKeys) override { return takesKeys ? keyboardDecisionNs() : -1; }
    void fired(short revents) override
    {
        if (revents)
            keyboardRead();
    }
    bool holdsInput() override { return keyboardHasKey(); }
    void endIfExhausted() override
    {
        if (keyboardEnded())
            keyboardEndedExit();
    }
};

KeyboardSource keyboardSource;

} // namespace

bool keyboardWantsInput()
{
    return !inputEnded && !decoder.hasKey();
}

long long keyboardDecisionNs()
{
    return decoder.decisionNs();
}

void keyboardRead()
{
    if (inputEnded)
        return;
    // One byte at a time, and more only while what has come is the start of
    // a key's sequence: whatever is typed after the key in hand stays in
    // standard input, for the shell once the program has ended.
    do {
        long long at = nowNs();
        unsigned char byte;
        ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n > 0)
            decoder.add(byte, at);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            inputEnded = true; // remembered: never polled again
        decode();
    } while (!inputEnded && !decoder.hasKey() && decoder.holdsBytes() && decoder.roomForByte() && stdinReadable());
}

bool keyboardHasKey()
{
    decode();
    return decoder.hasKey();
}

bool keyboardEnded()
{
    return inputEnded && !decoder.holdsBytes() && !decoder.hasKey();
}

int kbhit()
{
    releaseHeldOutput();
    signalKeysOtherStep();
    handlePendingSignal();
    if (keyboardWantsInput() && stdinReadable())
        keyboardRead();
    decode();
    static KeyTests tests;
    return tests.answer(decoder.hasKey(), keyboardEnded, [] {
        waitForEvent(-1);
        return keyboardHasKey();
    });
}

int getch()
{
    releaseHeldOutput();
    signalKeysReading();
    for (;;) {
        handlePendingSignal();
        decode();
        if (decoder.hasKey()) {
            int code = decoder.takeKey();
            signalKeyTaken(code);
            progressMade();
            return code;
        }
        if (inputEnded && !decoder.holdsBytes())
            keyboardEndedExit();
        waitForEvent(-1);
    }
}
