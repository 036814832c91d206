// The loader's waits on Windows. Once a script's standard input has ended
// (a pipe, a file, NUL) no key can end a wait for the board, so each ends
// by itself: the prompt wait after a bound, the terminal step once the
// board has been quiet for a while. Bounds given on the command line hold
// on a console too. On a console, a prompt wait that hears nothing says
// once what it waits for.
#include "platform/loader_waits.h"

#include <stdio.h>

#include "platform/common/dos_path_stand_in.h"
#include "platform/common/hex_looks.h"
#include "platform/common/shown_text.h"
#include "platform/textfile.h"
#include "platform/windows/console/console_mode.h"
#include "platform/windows/console/keyboard.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/loader/loader_bounds.h"
#include "platform/windows/ports/com_table.h"
#include "platform/windows/system/clock.h"

namespace {

const long long msNs = 1000000LL;
const long long noticeAfterNs = 3000 * msNs;
// Enough to judge a file by its start, far more than a header line.
const size_t lookedAt = 64 * 1024;

long long promptWaitMs = defaultPromptWaitMs;
long long quietEndMs = defaultQuietEndMs;
bool promptWaitGiven = false;
bool quietEndGiven = false;

enum class Step { other, prompt, terminal };
Step step = Step::other;
long long stepStartNs = 0;
long long lastByteNs = 0;
bool noticePending = false;
// The prompt wait ran out: nothing went out, so the terminal step's bound
// counts from its start, even if the board keeps talking.
bool promptRanOut = false;

// Wakes the waits when the bound or the notice is due.
class LoaderDeadline : public WaitSource {
public:
    long long due = -1;
    HANDLE waitHandle() override { return 0; }
    long long deadlineNs() override { return due; }
    void signalled() override {}
};
LoaderDeadline deadline;

void wakeBy(long long atNs)
{
    static bool added = false;
    if (!added) {
        added = true;
        addWaitSource(&deadline, false);
    }
    deadline.due = atNs;
}

// "COM1 (\\.\COM3)", or for a port nothing stands for, "COM1 (no port)".
std::string portName()
{
    ComPort* com = comByPort(0);
    return com ? "COM1 (" + shownText(com->name.c_str()) + ")" : std::string("COM1 (no port)");
}

// The bound of the wait in progress in ms, -1 for none.
long long currentBoundMs()
{
    if (step == Step::prompt && (promptWaitGiven || keyboardEnded()))
        return promptWaitMs;
    if (step == Step::terminal && (quietEndGiven || keyboardEnded()))
        return quietEndMs;
    return -1;
}

void begin(Step s)
{
    step = s;
    stepStartNs = lastByteNs = nowNs();
}

} // namespace

void setPromptWait(long long ms)
{
    promptWaitMs = ms;
    promptWaitGiven = true;
}

void setQuietEnd(long long ms)
{
    quietEndMs = ms;
    quietEndGiven = true;
}

// A wrong file is better found before the board prompts than after: the
// loader looks at it at the start, as it will be sent.
void loaderStarts(const char* hexfile)
{
    TextFile* file = textOpen(hexfile); // says itself what is wrong
    if (!file)
        return;
    static unsigned char start[lookedAt];
    size_t length = 0;
    int c;
    while (length < lookedAt && (c = textGetc(file)) != EOF)
        start[length++] = (unsigned char)c;
    textClose(file);
    // A file named on the command line is named as it was given.
    const char* standIn = dosPathStandIn(hexfile);
    if (const char* why = hexLooksWrong(start, length))
        fprintf(stderr, "%s: does not look like a hex file (%s); it is sent as it is\n",
            shownText(standIn ? standIn : hexfile).c_str(), why);
}

void promptWaitBegins()
{
    begin(Step::prompt);
    noticePending = consoleInput() != 0;
}

void terminalStepBegins()
{
    begin(Step::terminal);
    noticePending = false;
}

void boardByteCame()
{
    lastByteNs = nowNs();
}

int waitRanOut()
{
    if (step == Step::other)
        return 0;
    long long now = nowNs();
    long long wake = -1;
    long long bound = currentBoundMs();
    if (bound >= 0) {
        bool fromStart = step == Step::prompt || promptRanOut;
        long long endNs = (fromStart ? stepStartNs : lastByteNs) + bound * msNs;
        if (now >= endNs) {
            if (step == Step::prompt) {
                promptRanOut = true;
                fprintf(stderr, "%s: no prompt \"=\" within %g s; nothing is sent\n", portName().c_str(),
                    bound / 1000.0);
            }
            step = Step::other;
            wakeBy(-1);
            return 1;
        }
        wake = endNs;
    }
    if (noticePending) {
        long long atNs = lastByteNs + noticeAfterNs;
        if (now >= atNs) {
            noticePending = false;
            if (comByPort(0))
                fprintf(stderr, "%s: waiting for the board's prompt \"=\", nothing received for 3 s; a key gives up\n",
                    portName().c_str());
            else
                fprintf(stderr, "COM1: no serial port stands for this port, so no prompt \"=\" can come; a key "
                                "gives up\n");
        } else if (wake < 0 || atNs < wake) {
            wake = atNs;
        }
    }
    wakeBy(wake);
    return 0;
}
