#pragma once
#include <windows.h>

#include <string>

#include "platform/common/lines/port_line.h"

// How one port's bytes travel, as Windows' waits watch it: a serial
// device, or a connection on the network with a codec riding on it (raw
// bytes, or telnet that also sets the remote line). Its bytes and its word
// on its output are `PortLine`'s; here, the event a wait watches and what
// the wait does for it.
class LineTransport : public PortLine {
public:
    // While its output waits: how soon to ask again.
    virtual long long outputPollNs() const { return 1000000; }
    // When it wants a look (inputSignalled) even if nothing came: while what
    // it was given waits to go out. -1 for never.
    virtual long long attentionDueNs() { return -1; }
    // What the end found of the bytes written.
    struct Delivery {
        size_t notTaken = 0;      // bytes the far end did not take
        bool unconfirmed = false; // nor could it be told whether it took them
    };
    // At the program's end: waits, bounded, for the far end to take what
    // was written, then closes so that nothing is dropped.
    virtual Delivery finish() { return {}; }

    // Signalled when input may have come or the line may have failed; the
    // waits watch it while no byte is known to wait.
    virtual HANDLE inputEvent() const = 0;
    // A wait found inputEvent signalled: take what came, or report the loss.
    virtual void inputSignalled() = 0;
};

struct ComPort;

// One kind per transport; each reports its failures through `com`.
LineTransport* makeSerialLine(ComPort& com);
// A network line, by the scheme of what stands for the port (`com.standsFor`); 0 when
// it names none. namesNetLine: whether a setting does.
LineTransport* makeNetLine(ComPort& com);
bool namesNetLine(const std::string& setting);
