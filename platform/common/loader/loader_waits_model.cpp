#include "platform/common/loader/loader_waits_model.h"

#include <stdio.h>

#include "platform/common/loader/loader_bounds.h"
#include "platform/common/loader/loader_defaults.h"
#include "platform/common/ports/port_texts.h"

void LoaderWaitsModel::promptWaitBegins()
{
    timing_.promptWaitBegins(host_.nowNs(), host_.inputIsConsole());
}

void LoaderWaitsModel::terminalStepBegins()
{
    timing_.terminalStepBegins(host_.nowNs());
}

void LoaderWaitsModel::boardByteCame()
{
    timing_.boardByteCame(host_.nowNs());
}

// The bound of the wait in progress in ms, -1 for none.
long long LoaderWaitsModel::currentBoundMs()
{
    if (timing_.inPromptWait())
        return promptWaitBoundMs(host_.keyboardEnded());
    if (timing_.inTerminalStep())
        return quietEndBoundMs(host_.keyboardEnded());
    return -1;
}

// "COM1 (/dev/ttyUSB0)", or for a port nothing stands for, "COM1 (no device)".
std::string LoaderWaitsModel::portNamed()
{
    std::string shown = host_.portShown();
    return "COM1 (" + (shown.empty() ? std::string("no ") + host_.lineWord() : shown) + ")";
}

int LoaderWaitsModel::waitRanOut()
{
    if (!timing_.waiting())
        return 0;
    long long bound = currentBoundMs();
    long long wake = -1;
    LoaderTiming::Due due = timing_.check(host_.nowNs(), bound, wake);
    if (due == LoaderTiming::Due::promptRanOut) {
        fprintf(stderr, "%s: no prompt \"=\" within %g s; nothing is sent\n", portNamed().c_str(), bound / 1000.0);
    } else if (due == LoaderTiming::Due::notice) {
        if (!host_.portShown().empty())
            fprintf(stderr, "%s: waiting for the board's prompt \"=\", nothing received for %g s; a key gives up\n",
                portNamed().c_str(), promptNoticeAfterMs / 1000.0);
        else
            fprintf(stderr, "%s, so no prompt \"=\" can come; a key gives up\n",
                noLineStandsFor(1, host_.lineWord()).c_str());
    }
    host_.wakeBy(wake);
    return due == LoaderTiming::Due::promptRanOut || due == LoaderTiming::Due::terminalRanOut;
}
