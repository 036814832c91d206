// The loader's waits on Linux: the run of them is platform/common's
// (`loader_waits_model`); this says what the terminal and the port are
// here, and sleeps through the backend's wait.
#include "platform/loader_waits.h"

#include <unistd.h>

#include "platform/common/console/shown_text.h"
#include "platform/common/files/dos_path_stand_in.h"
#include "platform/common/loader/loader_waits_model.h"
#include "platform/linux/console/keyboard.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/files/hex_file_check.h"
#include "platform/linux/files/text_file_read.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/system/clock.h"
#include "platform/linux/system/standard_terminals.h"

namespace {

class LinuxLoaderHost final : public LoaderWaitsModel::Host {
public:
    long long nowNs() override { return ::nowNs(); }
    bool inputIsConsole() override { return standardIsTerminal(STDIN_FILENO); }
    bool outputIsConsole() override { return standardIsTerminal(STDOUT_FILENO); }
    bool errorsAreConsole() override { return standardIsTerminal(STDERR_FILENO); }
    bool keyboardEnded() override { return ::keyboardEnded(); }
    ComPort* boardPort() override { return comByPort(0); }
    std::string portShown() override
    {
        ComPort* com = comByPort(0);
        return com ? shownText(com->standsFor.c_str()) : "";
    }
    const char* lineWord() override { return comLineWord; }
    void wakeBy(long long atNs) override { ::wakeBy(atNs); }
};

LinuxLoaderHost host;
LoaderWaitsModel waits(host);

// The status answers whether the file was loaded: a line lost after it
// went out whole still says it was.
int lossStatus(const ComPort&)
{
    return waits.statusIfLineLost();
}

} // namespace

void loaderStarts(const char* hexfile)
{
    comLossStatusBy(lossStatus);
    const char* standIn = dosPathStandIn(hexfile);
    waits.starts(shownText(standIn ? standIn : hexfile), checkHexFileAhead(hexfile));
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
    bool all = true;
    comForEachOpen([&](ComPort& com) {
        if (transportOf(com)->awaitOutputTaken() > 0)
            all = false;
    });
    return all;
}

int boardVerdictFailed()
{
    return waits.verdictFailed();
}
