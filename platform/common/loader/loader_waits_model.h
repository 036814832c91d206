#pragma once
#include <string>

#include "platform/common/loader/board_verdict.h"
#include "platform/common/loader/loader_timing.h"
#include "platform/common/loader/transfer_progress.h"
#include "platform/common/ports/com_port.h"

// The loader's run as every desktop target follows it: its two waits for
// the board, each bounded when a bound holds, what is said when one runs out
// or hears nothing, and when to look again; the bound on the whole run; the
// progress of the file going out; the board's verdict after it. What differs
// per system comes in through `Host`; the seam's functions
// (`platform/loader_waits.h`) are each backend's, handing on to one of these.
class LoaderWaitsModel {
public:
    class Host {
    public:
        virtual long long nowNs() = 0;
        // Whether standard input is the user's console or terminal: only
        // there is a silent prompt wait told.
        virtual bool inputIsConsole() = 0;
        // Whether standard output, and standard error, are a console or
        // terminal: what the progress of the transfer looks like.
        virtual bool outputIsConsole() = 0;
        virtual bool errorsAreConsole() = 0;
        // Whether no key can come any more (standard input has ended).
        virtual bool keyboardEnded() = 0;
        // COM1, the board's port; 0 when the table has none.
        virtual ComPort* boardPort() = 0;
        // What stands for COM1 as a message shows it, "" when nothing does.
        virtual std::string portShown() = 0;
        // The system's word for what stands for a port: "device", "port".
        virtual const char* lineWord() = 0;
        // The waits are to be woken by `atNs`, -1 for no need.
        virtual void wakeBy(long long atNs) = 0;

    protected:
        ~Host() = default;
    };

    explicit LoaderWaitsModel(Host& host) : host_(host) {}

    // The run starts; the file that goes out is shown as `fileShown` and
    // has `fileSize` bytes as sent, -1 when it cannot be read.
    void starts(const std::string& fileShown, long fileSize);
    void promptWaitBegins();
    // The terminal step begins, the file closed: `fileReadWhole`, it was
    // read to its end and was not empty.
    void terminalStepBegins(bool fileReadWhole);
    // The status of a line lost from now on: the status says whether the
    // file was loaded, so 0 once it went out whole, else 1.
    int statusIfLineLost() const { return fileGone_ ? 0 : 1; }
    void boardByteCame();
    // Non-zero when the wait in progress is over without a key; says so.
    int waitRanOut();
    // However the run ended: the board's verdict failed.
    int verdictFailed() const { return verdict_.failed(); }

private:
    static void programMoved();
    void followTransfer();
    long long currentBoundMs();
    std::string portNamed();
    // Whether the bound on the whole run is up; says so once, and holds the
    // board's bytes back so that the wait in progress ends.
    bool runBoundUp();
    void endRun();
    void say(const std::string& text);

    Host& host_;
    LoaderTiming timing_;
    BoardVerdict verdict_;
    TransferProgress progress_;
    std::string fileShown_;
    long fileSize_ = -1;
    long long startNs_ = 0;
    bool ended_ = false;      // the run is over: every wait ends at once
    bool boundTold_ = false;
    bool transferring_ = false; // the prompt came, the terminal step not yet
    bool fileGone_ = false;     // read whole and taken by the far end, before the terminal step
    unsigned long writtenBefore_ = 0;
};
