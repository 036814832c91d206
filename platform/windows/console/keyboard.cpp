// kbhit and getch over the console's input, or over standard input's bytes
// when it is not a console (a pipe, a file, NUL), decoded as a terminal's.
#include "platform/windows/console/keyboard.h"

#include <stdio.h>
#include <stdlib.h>

#include "console/console.h"
#include "platform/common/console/key_decoder.h"
#include "platform/common/console/key_tests.h"
#include "platform/common/events/progress.h"
#include "platform/windows/console/console_mode.h"
#include "platform/windows/console/ctrl_c_key.h"
#include "platform/windows/console/dos_keys.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/system/clock.h"

namespace {

int keys[64]; // decoded key codes
int keyHead = 0, keyCount = 0;
bool inputEnded = false;
KeyDecoder decoder; // for standard input that is no console

void watchKeyboard();

void pushKey(int code)
{
    if (keyCount < 64) {
        keys[(keyHead + keyCount) % 64] = code;
        keyCount++;
    }
}

// Standard input that is no console cannot be waited on: a thread reads it
// a byte at a time and hands each on.
struct StreamReader {
    HANDLE source = 0;
    HANDLE ready = 0;     // set while a byte (or the end) waits: manual, so a wait leaves it set
    HANDLE taken = 0;     // signalled once the byte has been taken
    unsigned char byte = 0;
    volatile LONG ended = 0;
};
StreamReader reader;

DWORD WINAPI readStream(void*)
{
    for (;;) {
        DWORD got = 0;
        unsigned char b;
        if (!ReadFile(reader.source, &b, 1, &got, 0) || got == 0) {
            InterlockedExchange(&reader.ended, 1);
            SetEvent(reader.ready);
            return 0;
        }
        reader.byte = b;
        SetEvent(reader.ready);
        WaitForSingleObject(reader.taken, INFINITE);
    }
}

enum class Source { unknown, console, stream, none };

Source source()
{
    static Source kind = Source::unknown;
    if (kind != Source::unknown)
        return kind;
    watchKeyboard();
    if (consoleInput()) {
        kind = Source::console;
        return kind;
    }
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    reader.source = in;
    reader.ready = CreateEventA(0, TRUE, FALSE, 0);
    reader.taken = CreateEventA(0, FALSE, FALSE, 0);
    if (in && in != INVALID_HANDLE_VALUE && reader.ready && reader.taken &&
        CreateThread(0, 0, readStream, 0, 0, 0)) {
        kind = Source::stream;
    } else {
        kind = Source::none;
        inputEnded = true;
    }
    return kind;
}

// Wine hands a typed key to the console only while something waits on its
// input: a program kept busy (a line that floods it) looks that way now
// and then, at once, so that a key still ends it.
const long long glanceEveryNs = 50 * 1000000LL;

void glanceAtConsole(HANDLE in)
{
    static long long last = 0;
    long long now = nowNs();
    if (now - last >= glanceEveryNs) {
        last = now;
        WaitForSingleObject(in, 0);
    }
}

void readConsoleKeys()
{
    HANDLE in = consoleInput();
    glanceAtConsole(in);
    // No further than the key in hand: what is typed after it stays in the
    // console, for the next key test or whoever reads it next.
    DWORD waiting = 0;
    while (keyCount == 0 && GetNumberOfConsoleInputEvents(in, &waiting) && waiting > 0) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0)
            break;
        if (record.EventType != KEY_EVENT)
            continue;
        int codes[2];
        int n = dosKeyCodes(record.Event.KeyEvent, codes);
        for (int repeat = 0; n > 0 && repeat < record.Event.KeyEvent.wRepeatCount && keyCount < 62; repeat++)
            for (int i = 0; i < n; i++)
                pushKey(codes[i]);
    }
}

void readStreamByte()
{
    if (WaitForSingleObject(reader.ready, 0) == WAIT_OBJECT_0 && decoder.roomForByte()) {
        if (reader.ended) {
            inputEnded = true;
        } else {
            decoder.add(reader.byte, nowNs());
            ResetEvent(reader.ready);
            SetEvent(reader.taken);
        }
    }
    decoder.decode(nowNs(), inputEnded);
    while (decoder.hasKey() && keyCount < 64)
        pushKey(decoder.takeKey());
}

// The waits watch the keyboard through this.
class KeyboardSource : public WaitSource {
public:
    HANDLE waitHandle() override { return keyboardWantsInput() ? keyboardEvent() : 0; }
    // A lone Esc from a stream turns into the Esc key when nothing follows.
    long long deadlineNs() override { return keyCount == 0 ? decoder.decisionNs() : -1; }
    void signalled() override { keyboardRead(); }
    bool holdsInput() override { return keyboardHasKey(); }
    void endIfExhausted() override
    {
        if (keyboardEnded())
            keyboardEndedExit();
    }
};

void watchKeyboard()
{
    static KeyboardSource source;
    static bool added = false;
    if (!added) {
        added = true;
        addWaitSource(&source, true);
    }
}

} // namespace

void keyboardStart()
{
    source();
}

bool keyboardWantsInput()
{
    return !inputEnded && keyCount == 0 && source() != Source::none;
}

HANDLE keyboardEvent()
{
    switch (source()) {
    case Source::console: return consoleInput();
    case Source::stream: return reader.ready;
    default: return 0;
    }
}

void keyboardRead()
{
    if (inputEnded)
        return;
    if (source() == Source::console)
        readConsoleKeys();
    else if (source() == Source::stream)
        readStreamByte();
}

bool keyboardHasKey()
{
    return keyCount > 0;
}

bool keyboardEnded()
{
    return inputEnded && keyCount == 0 && !decoder.holdsBytes();
}

int kbhit()
{
    ctrlCKeyOtherStep();
    handlePendingCtrl();
    if (keyCount == 0 && source() == Source::stream)
        readStreamByte();
    if (keyCount == 0 && source() == Source::console)
        readConsoleKeys();
    static KeyTests tests;
    return tests.answer(keyCount > 0, keyboardEnded, [] {
        waitForEvent(-1);
        return keyboardHasKey();
    });
}

int getch()
{
    ctrlCKeyReading();
    for (;;) {
        handlePendingCtrl();
        keyboardRead();
        if (keyCount > 0) {
            int code = keys[keyHead];
            keyHead = (keyHead + 1) % 64;
            keyCount--;
            ctrlCKeyTaken(code);
            progressMade();
            return code;
        }
        if (keyboardEnded())
            keyboardEndedExit();
        waitForEvent(-1);
    }
}
