#pragma once
#include <windows.h>

#include <string>

#include "platform/common/line_params.h"

// How one port's bytes travel: a serial device, or a connection on the
// network with a codec riding on it (raw bytes, or telnet that also sets the
// remote line). The line model and the waits see only this.
class LineTransport {
public:
    virtual ~LineTransport() = default;

    virtual bool isOpen() const = 0;
    // Opens or connects, once. Ends the program with a message when that fails.
    virtual void open() = 0;

    // Applies speed and framing. False when the far side keeps other
    // settings; `kept` then says which.
    virtual bool setUp(const LineParams& wanted, LineParams& kept) = 0;

    // A data byte waits to be read; never blocks.
    virtual bool dataWaiting() = 0;
    // Takes one data byte; false when none waits.
    virtual bool readByte(unsigned char& byte) = 0;
    // Hands one data byte on, waiting while the transport cannot take it.
    virtual void writeByte(unsigned char byte) = 0;

    // The transport's own word on its output: false while it still holds
    // bytes. True when it has nothing to say.
    virtual bool outputDrained() { return true; }
    // True when outputDrained is the far end's own word (a network line:
    // the server has acknowledged every byte), believed however long it
    // takes: the transport bounds that wait itself, and loses the line.
    virtual bool outputKnown() const { return false; }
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
// A network line, by the scheme of the port's setting (`com.name`); 0 when
// it names none. namesNetLine: whether a setting does.
LineTransport* makeNetLine(ComPort& com);
bool namesNetLine(const std::string& setting);
