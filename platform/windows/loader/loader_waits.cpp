// The loader's waits on Windows: the run of them is platform/common's
// (`loader_waits_model`); this says what the console and the port are
// here, and wakes the backend's wait by a deadline of its own.
#include "platform/loader_waits.h"

#include <io.h>
#include <stdio.h>

#include "platform/common/files/dos_path_stand_in.h"
#include "platform/common/loader/hex_looks.h"
#include "platform/common/loader/loader_waits_model.h"
#include "platform/common/lines/net/net_texts.h"
#include "platform/common/console/shown_text.h"
#include "platform/textfile.h"
#include "platform/windows/console/console_mode.h"
#include "platform/windows/console/keyboard.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/files/text_file_read.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/ports/com_table.h"
#include "platform/windows/system/clock.h"

namespace {

// Wakes the waits when the bound or the notice is due.
class LoaderDeadline : public WaitSource {
public:
    long long due = -1;
    HANDLE waitHandle() override { return 0; }
    long long deadlineNs() override { return due; }
    void signalled() override {}
};

class WindowsLoaderHost final : public LoaderWaitsModel::Host {
public:
    long long nowNs() override { return ::nowNs(); }
    bool inputIsConsole() override { return consoleInput() != 0; }
    bool outputIsConsole() override { return _isatty(_fileno(stdout)) != 0; }
    bool errorsAreConsole() override { return _isatty(_fileno(stderr)) != 0; }
    bool keyboardEnded() override { return ::keyboardEnded(); }
    ComPort* boardPort() override { return comByPort(0); }
    std::string portShown() override
    {
        ComPort* com = comByPort(0);
        return com ? shownText(com->standsFor.c_str()) : "";
    }
    const char* lineWord() override { return comLineWord; }
    void wakeBy(long long atNs) override
    {
        if (!added_) {
            added_ = true;
            addWaitSource(&deadline_, false);
        }
        deadline_.due = atNs;
    }

private:
    LoaderDeadline deadline_;
    bool added_ = false;
};

WindowsLoaderHost host;
LoaderWaitsModel waits(host);

// The status answers whether the file was loaded: a line lost after it
// went out whole still says it was.
int lossStatus(const ComPort&)
{
    return waits.statusIfLineLost();
}

} // namespace

// A wrong file is better found before the board prompts than after: the
// loader looks at it at the start, as it will be sent.
void loaderStarts(const char* hexfile)
{
    comLossStatusBy(lossStatus);
    // A file named on the command line is named as it was given.
    const char* standIn = dosPathStandIn(hexfile);
    std::string shown = shownText(standIn ? standIn : hexfile);
    TextFile* file = textOpen(hexfile); // says itself what is wrong
    if (!file) {
        waits.starts(shown, -1);
        return;
    }
    const char* why = 0;
    long length = hexFileLength([](void* f) { return textGetc((TextFile*)f); }, file, &why);
    bool readFailed = textFailed(file);
    textClose(file);
    waits.starts(shown, readFailed ? -1 : length);
    if (why)
        fprintf(stderr, "%s: does not look like a hex file (%s); it is sent as it is\n",
            shown.c_str(), why);
}

void promptWaitBegins()
{
    waits.promptWaitBegins();
}

void terminalStepBegins()
{
    waits.terminalStepBegins(textLastReadWhole());
}

void boardByteCame()
{
    waits.boardByteCame();
}

int waitRanOut()
{
    return waits.waitRanOut();
}

int lineDelivered()
{
    ComPort* com = comByPort(0);
    if (!com || !com->transport || !com->transport->isOpen())
        return 1;
    LineTransport::Delivery delivery = transportOf(*com)->finish();
    handlePendingCtrl(); // a Ctrl-C cut the wait short: the line is closed, the end is Ctrl-C's
    if (delivery.notTaken == 0 && !delivery.unconfirmed)
        return 1;
    fflush(stdout);
    std::string what = delivery.notTaken ? netText::notTaken(delivery.notTaken) : netText::notConfirmed();
    fprintf(stderr, "COM1 (%s): %s\n", host.portShown().c_str(), what.c_str());
    return 0;
}

int boardVerdictFailed()
{
    return waits.verdictFailed();
}
