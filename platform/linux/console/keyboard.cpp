// kbhit and getch over standard input.
#include "platform/linux/console/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "console/console.h"
#include "platform/common/key_sequences.h"
#include "platform/linux/events/progress.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/system/clock.h"

namespace {

const unsigned char esc = 27;
// A terminal sends a key's whole sequence at once; an Esc that nothing
// follows within this time is the Esc key.
const long long escDecisionNs = 30 * 1000000LL;

unsigned char raw[32]; // bytes read, not yet decoded: at most one key's sequence
int rawLength = 0;
long long rawEscSinceNs = 0;

int keys[64]; // decoded key codes
int keyHead = 0, keyCount = 0;

bool inputEnded = false;

void pushKey(int code)
{
    if (keyCount < (int)(sizeof keys / sizeof keys[0])) {
        keys[(keyHead + keyCount) % 64] = code;
        keyCount++;
    }
}

void dropRaw(int n)
{
    memmove(raw, raw + n, rawLength - n);
    rawLength -= n;
    rawEscSinceNs = nowNs();
}

void decode()
{
    while (rawLength > 0 && keyCount < 62) {
        unsigned char b = raw[0];
        if (b != esc) {
            pushKey(b == 0x7F ? 8 : b); // DOS knows Backspace as 8
            dropRaw(1);
            continue;
        }
        if (rawLength == 1) {
            if (!inputEnded && nowNs() - rawEscSinceNs < escDecisionNs)
                return; // wait: it may be the start of a sequence
            pushKey(esc);
            dropRaw(1);
            continue;
        }
        if (raw[1] != '[' && raw[1] != 'O') {
            pushKey(esc); // Esc, then another key
            dropRaw(1);
            continue;
        }
        unsigned char scan;
        int length = matchKeySequence(raw, rawLength, &scan);
        if (length == 0) {
            if (!inputEnded && nowNs() - rawEscSinceNs < escDecisionNs)
                return;
            length = rawLength; // a cut-off sequence: not a key
        } else if (scan) {
            pushKey(0);
            pushKey(scan);
        }
        dropRaw(length);
    }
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
    return !inputEnded && keyCount == 0;
}

long long keyboardDecisionNs()
{
    return rawLength > 0 && raw[0] == esc ? rawEscSinceNs + escDecisionNs : -1;
}

void keyboardRead()
{
    if (inputEnded)
        return;
    // One byte at a time, and more only while what has come is the start of
    // a key's sequence: whatever is typed after the key in hand stays in
    // standard input, for the shell once the program has ended.
    do {
        if (rawLength == 0)
            rawEscSinceNs = nowNs();
        ssize_t n = read(STDIN_FILENO, raw + rawLength, 1);
        if (n > 0)
            rawLength += n;
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            inputEnded = true; // remembered: never polled again
        decode();
    } while (!inputEnded && keyCount == 0 && rawLength > 0 && rawLength < (int)sizeof raw && stdinReadable());
}

bool keyboardHasKey()
{
    decode();
    return keyCount > 0;
}

bool keyboardEnded()
{
    return inputEnded && rawLength == 0 && keyCount == 0;
}

void keyboardEndedExit()
{
    fflush(stdout);
    fprintf(stderr, "keyboard input ended\n");
    exit(1);
}

int kbhit()
{
    handlePendingSignal();
    if (keyboardWantsInput() && stdinReadable())
        keyboardRead();
    decode();
    if (keyCount == 0) {
        // Tested again and again with nothing else done between: sleep
        // until a key can have come. After the keyboard's end none can.
        static unsigned long seen = ~0UL;
        static int misses = 0;
        if (activityCount() != seen) {
            seen = activityCount();
            misses = 0;
            return 0;
        }
        if (++misses < 2)
            return 0;
        if (keyboardEnded())
            keyboardEndedExit();
        waitForEvent(-1);
        if (!keyboardHasKey())
            return 0;
    }
    progressMade(); // the caller is about to act on the key
    return 1;
}

int getch()
{
    for (;;) {
        handlePendingSignal();
        decode();
        if (keyCount > 0) {
            int code = keys[keyHead];
            keyHead = (keyHead + 1) % 64;
            keyCount--;
            progressMade();
            return code;
        }
        if (inputEnded && rawLength == 0)
            keyboardEndedExit();
        waitForEvent(-1);
    }
}
