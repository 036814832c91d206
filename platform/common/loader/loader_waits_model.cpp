#include "platform/common/loader/loader_waits_model.h"

#include <stdio.h>

#include "platform/common/events/progress.h"
#include "platform/common/files/dos_text.h"
#include "platform/common/loader/loader_bounds.h"
#include "platform/common/loader/loader_defaults.h"
#include "platform/common/ports/port_texts.h"

namespace {

const unsigned char boardPrompt = '=';

// The model the program's progress reaches: a program has one.
LoaderWaitsModel* following = 0;

} // namespace

void LoaderWaitsModel::starts(const std::string& fileShown, long fileSize)
{
    fileShown_ = fileShown;
    fileSize_ = fileSize;
    startNs_ = host_.nowNs();
    if (!following) {
        following = this;
        onProgress(programMoved);
    }
}

void LoaderWaitsModel::programMoved()
{
    following->followTransfer();
}

void LoaderWaitsModel::say(const std::string& text)
{
    if (text.empty())
        return;
    fflush(stdout); // what the screen shows comes first
    fputs(text.c_str(), stderr);
    fflush(stderr);
}

// At every byte moved and every pause while the file goes out: its progress
// told, and at the bound the rest of it left unsent.
void LoaderWaitsModel::followTransfer()
{
    if (!transferring_)
        return;
    ComPort* com = host_.boardPort();
    if (!com)
        return;
    long long now = -1;
    if (runBoundMs() > 0 || progress_.running())
        now = host_.nowNs();
    if (progress_.running())
        say(progress_.sentSoFar((long)(com->bytesWritten - writtenBefore_), now));
    if (runBoundMs() > 0 && !ended_ && now - startNs_ >= runBoundMs() * 1000000LL) {
        say(progress_.ended());
        DosText::cutAll();
        runBoundUp();
    }
}

void LoaderWaitsModel::promptWaitBegins()
{
    timing_.promptWaitBegins(host_.nowNs(), host_.inputIsConsole());
}

void LoaderWaitsModel::terminalStepBegins(bool fileReadWhole)
{
    // After the pause that follows the file: a network line's bytes are
    // acknowledged by its end, a device's line time is over.
    ComPort* com = host_.boardPort();
    fileGone_ = fileReadWhole && com && com->transport && com->lineBusyUntilNs <= host_.nowNs() &&
                com->transport->outputDrained();
    if (transferring_)
        say(progress_.ended());
    transferring_ = false;
    timing_.terminalStepBegins(host_.nowNs());
}

void LoaderWaitsModel::boardByteCame()
{
    timing_.boardByteCame(host_.nowNs());
    ComPort* com = host_.boardPort();
    if (!com || ended_ || runBoundUp())
        return;
    if (timing_.inPromptWait() && com->lastByteRead == boardPrompt && fileSize_ >= 0) {
        transferring_ = true;
        writtenBefore_ = com->bytesWritten;
        ProgressForm form = progressFormFor(host_.outputIsConsole(), host_.errorsAreConsole(), progressAsked());
        progress_.begin(form, fileShown_, fileSize_, host_.nowNs());
    } else if (timing_.inTerminalStep() && BoardVerdict::anyGiven()) {
        if (verdict_.byteCame((unsigned char)com->lastByteRead) != BoardVerdict::Heard::nothing)
            endRun();
    }
}

// The board's bytes are held back: the wait in progress finds none and asks
// whether it ran out, which it has.
void LoaderWaitsModel::endRun()
{
    ended_ = true;
    if (ComPort* com = host_.boardPort())
        com->inputHeld = true;
}

bool LoaderWaitsModel::runBoundUp()
{
    if (ended_)
        return boundTold_;
    long long bound = runBoundMs();
    if (bound <= 0 || host_.nowNs() - startNs_ < bound * 1000000LL)
        return false;
    say(progress_.ended());
    fprintf(stderr, "the run's bound of %g s (--timeout) is up: the loader ends\n", bound / 1000.0);
    boundTold_ = true;
    endRun();
    return true;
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
    if (ended_ || runBoundUp()) {
        host_.wakeBy(-1);
        return 1;
    }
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
    if (runBoundMs() > 0) {
        long long boundAt = startNs_ + runBoundMs() * 1000000LL;
        if (wake < 0 || boundAt < wake)
            wake = boundAt;
    }
    host_.wakeBy(wake);
    return due == LoaderTiming::Due::promptRanOut || due == LoaderTiming::Due::terminalRanOut;
}
