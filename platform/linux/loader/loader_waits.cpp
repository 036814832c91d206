// The loader's waits on Linux. Once a script's standard input has ended no
// key can end a wait for the board, so each ends by itself: the prompt wait
// after a bound, the terminal step once the board has been quiet for a
// while. Bounds given on the command line hold on a terminal too. On a
// terminal, a prompt wait that hears nothing says once what it waits for.
#include "platform/loader_waits.h"

#include <stdio.h>
#include <unistd.h>

#include "platform/common/loader_bounds.h"
#include "platform/common/loader_timing.h"
#include "platform/linux/console/keyboard.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/files/hex_file_check.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/system/clock.h"

namespace {

LoaderTiming timing;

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
    if (timing.inPromptWait())
        return promptWaitBoundMs(keyboardEnded());
    if (timing.inTerminalStep())
        return quietEndBoundMs(keyboardEnded());
    return -1;
}

} // namespace

void loaderStarts(const char* hexfile)
{
    checkHexFileAhead(hexfile);
}

void promptWaitBegins()
{
    timing.promptWaitBegins(nowNs(), isatty(STDIN_FILENO));
}

void terminalStepBegins()
{
    timing.terminalStepBegins(nowNs());
}

void boardByteCame()
{
    timing.boardByteCame(nowNs());
}

int waitRanOut()
{
    if (!timing.waiting())
        return 0;
    long long now = nowNs();
    long long bound = currentBoundMs();
    long long wake = -1;
    LoaderTiming::Due due = timing.check(now, bound, wake);
    char port[PATH_MAX + 32];
    if (due == LoaderTiming::Due::promptRanOut) {
        describePort(port, sizeof port);
        fprintf(stderr, "%s: no prompt \"=\" within %g s; nothing is sent\n", port, bound / 1000.0);
    } else if (due == LoaderTiming::Due::notice) {
        if (comByPort(0)) {
            describePort(port, sizeof port);
            fprintf(stderr, "%s: waiting for the board's prompt \"=\", nothing received for 3 s; a key gives up\n",
                port);
        } else {
            fprintf(stderr, "COM1: no serial device stands for this port, so no prompt \"=\" can come; a key "
                            "gives up\n");
        }
    }
    wakeBy(wake);
    return due == LoaderTiming::Due::promptRanOut || due == LoaderTiming::Due::terminalRanOut;
}

int lineDelivered()
{
    bool all = true;
    comForEachOpen([&](ComDevice& com) {
        if (com.transport->awaitOutputTaken() > 0)
            all = false;
    });
    return all;
}
