#pragma once
#include <string>

#include "platform/common/loader/loader_timing.h"

// The loader's two waits for the board as every desktop target runs them:
// each bounded when a bound holds, what is said when one runs out or
// hears nothing, and when to look again. What differs per system comes in
// through `Host`; the seam's functions (`platform/loader_waits.h`) are each
// backend's, handing on to one of these.
class LoaderWaitsModel {
public:
    class Host {
    public:
        virtual long long nowNs() = 0;
        // Whether standard input is the user's console or terminal: only
        // there is a silent prompt wait told.
        virtual bool inputIsConsole() = 0;
        // Whether no key can come any more (standard input has ended).
        virtual bool keyboardEnded() = 0;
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

    void promptWaitBegins();
    void terminalStepBegins();
    void boardByteCame();
    // Non-zero when the wait in progress is over without a key; says so.
    int waitRanOut();

private:
    long long currentBoundMs();
    std::string portNamed();

    Host& host_;
    LoaderTiming timing_;
};
