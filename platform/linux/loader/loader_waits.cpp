// The loader's waits on Linux. Once a script's standard input has ended no
// key can end a wait for the board, so each ends by itself: the prompt wait
// after a bound, the terminal step once the board has been quiet for a
// while. Bounds given on the command line hold on a terminal too. On a
// terminal, a prompt wait that hears nothing says once what it waits for.
#include "platform/loader_waits.h"

#include <stdio.h>
#include <unistd.h>

#include "platform/linux/console/keyboard.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/files/hex_file_check.h"
#include "platform/linux/loader/loader_bounds.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/system/clock.h"

namespace {

const long long msNs = 1000000LL;
const long long noticeAfterNs = 3000 * msNs;

long long promptWaitMs = defaultPromptWaitMs;
long long quietEndMs = defaultQuietEndMs;
bool promptWaitGiven = false;
bool quietEndGiven = false;

enum class Step { other, prompt, terminal };
Step step = Step::other;
long long stepStartNs = 0;
long long lastByteNs = 0;
bool noticePending = false;
// The prompt wait ran out: nothing went out, so the terminal step has no
// load to wait on and its bound counts from its start, even if the board
// keeps talking (a board at another speed sends garbage without end).
bool promptRanOut = false;

// "COM1 (/dev/ttyUSB0)", or for a port nothing stands for, "COM1 (no device)".
void describePort(char* out, size_t size)
{
    ComDevice* com = comByPort(0);
    if (com)
        snprintf(out, size, "COM1 (%s)", com->path);
    else
        snprintf(out, size, "COM1 (no device)");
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

void loaderStarts(const char* hexfile)
{
    checkHexFileAhead(hexfile);
}

void promptWaitBegins()
{
    begin(Step::prompt);
    noticePending = isatty(STDIN_FILENO);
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
    char port[PATH_MAX + 32];
    long long bound = currentBoundMs();
    if (bound >= 0) {
        bool fromStart = step == Step::prompt || promptRanOut;
        long long endNs = (fromStart ? stepStartNs : lastByteNs) + bound * msNs;
        if (now >= endNs) {
            if (step == Step::prompt) {
                promptRanOut = true;
                describePort(port, sizeof port);
                fprintf(stderr, "%s: no prompt \"=\" within %g s; nothing is sent\n", port, bound / 1000.0);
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
            if (comByPort(0)) {
                describePort(port, sizeof port);
                fprintf(stderr, "%s: waiting for the board's prompt \"=\", nothing received for 3 s; a key gives up\n",
                    port);
            } else {
                fprintf(stderr, "COM1: no serial device stands for this port, so no prompt \"=\" can come; a key "
                                "gives up\n");
            }
        } else if (wake < 0 || atNs < wake) {
            wake = atNs;
        }
    }
    wakeBy(wake);
    return 0;
}
