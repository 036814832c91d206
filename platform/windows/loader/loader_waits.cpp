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
#include "platform/common/loader_bounds.h"
#include "platform/common/loader_timing.h"
#include "platform/common/net_texts.h"
#include "platform/common/shown_text.h"
#include "platform/textfile.h"
#include "platform/windows/console/console_mode.h"
#include "platform/windows/console/keyboard.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/ports/com_table.h"
#include "platform/windows/system/clock.h"

namespace {

LoaderTiming timing;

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
    if (timing.inPromptWait())
        return promptWaitBoundMs(keyboardEnded());
    if (timing.inTerminalStep())
        return quietEndBoundMs(keyboardEnded());
    return -1;
}

} // namespace

// A wrong file is better found before the board prompts than after: the
// loader looks at it at the start, as it will be sent.
void loaderStarts(const char* hexfile)
{
    TextFile* file = textOpen(hexfile); // says itself what is wrong
    if (!file)
        return;
    const char* why = hexStartLooksWrong([](void* f) { return textGetc((TextFile*)f); }, file);
    textClose(file);
    // A file named on the command line is named as it was given.
    const char* standIn = dosPathStandIn(hexfile);
    if (why)
        fprintf(stderr, "%s: does not look like a hex file (%s); it is sent as it is\n",
            shownText(standIn ? standIn : hexfile).c_str(), why);
}

void promptWaitBegins()
{
    timing.promptWaitBegins(nowNs(), consoleInput() != 0);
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
    if (due == LoaderTiming::Due::promptRanOut) {
        fprintf(stderr, "%s: no prompt \"=\" within %g s; nothing is sent\n", portName().c_str(), bound / 1000.0);
    } else if (due == LoaderTiming::Due::notice) {
        if (comByPort(0))
            fprintf(stderr, "%s: waiting for the board's prompt \"=\", nothing received for 3 s; a key gives up\n",
                portName().c_str());
        else
            fprintf(stderr, "COM1: no serial port stands for this port, so no prompt \"=\" can come; a key "
                            "gives up\n");
    }
    wakeBy(wake);
    return due == LoaderTiming::Due::promptRanOut || due == LoaderTiming::Due::terminalRanOut;
}

int lineDelivered()
{
    ComPort* com = comByPort(0);
    if (!com || !com->transport || !com->transport->isOpen())
        return 1;
    LineTransport::Delivery delivery = com->transport->finish();
    handlePendingCtrl(); // a Ctrl-C cut the wait short: the line is closed, the end is Ctrl-C's
    if (delivery.notTaken == 0 && !delivery.unconfirmed)
        return 1;
    fflush(stdout);
    std::string what = delivery.notTaken ? netText::notTaken(delivery.notTaken) : netText::notConfirmed();
    fprintf(stderr, "%s: %s\n", portName().c_str(), what.c_str());
    return 0;
}
