#pragma once
#include <stddef.h>

#include "platform/common/line_params.h"

struct ComDevice;

// How one port's bytes travel: a tty device, or a connection on the network
// with a codec riding on it (raw bytes, or telnet that also sets the remote
// line). The line model (bit times and
// status bits), the waiting code and the port table see only this.
class LineTransport {
public:
    virtual ~LineTransport() = default;

    virtual bool isOpen() const = 0;

    // Opens or connects, once. Ends the program with a message when that fails.
    virtual void open() = 0;

    // The descriptor a wait polls: readable when something arrived (not
    // always a data byte), hung up or in error when the line is gone.
    virtual int pollFd() const = 0;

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
    virtual bool outputDrained() = 0;

    // False once it is known that it cannot tell how much output it holds.
    virtual bool reportsOutputQueue() const = 0;

    // True when a byte has left only once the far end confirms it (a
    // network line's server acknowledges it): its word on its output is
    // then always asked, and the line's time never overrules it.
    virtual bool confirmsOutput() const { return false; }
    // While bytes written wait for that confirmation, when to look again
    // (monotonic ns), since no event tells of it; -1 when none wait. A
    // pause waits for it first, so the bytes after a stall stay paced.
    virtual long long outputRecheckNs() { return -1; }
    // At the program's end: waits, bounded, until the far end has confirmed
    // every byte written; how many it did not (said on standard error).
    virtual size_t awaitOutputTaken() { return 0; }

    // Data bytes already taken off the descriptor wait here: a poll that
    // finds the descriptor quiet then says nothing about the line.
    virtual bool holdsInput() const { return false; }

    // Poll events that tell of the far side's end even while no input is
    // wanted (a TCP peer's close raises no hang-up of its own); 0 for none.
    virtual short hangUpEvents() const { return 0; }
    // A wait saw one of those: what is still to be read is kept for the
    // program, and once nothing is, the line is lost.
    virtual void farSideClosed() {}
    // Bytes the connection has not taken yet wait in the transport: a wait
    // also watches for these events (room to send; 0 while nothing waits)
    // and calls outputRoom() after it, until outputDeadlineNs() (-1: none),
    // when outputRoom() finds the line lost.
    virtual short outputEvents() const { return 0; }
    virtual void outputRoom() {}
    virtual long long outputDeadlineNs() const { return -1; }

    // The descriptor hung up or failed with nothing left to read: a
    // transport that can say more of why ends the program here itself.
    virtual void hungUp() {}
};

// One kind per transport; each reports its failures through `com`.
LineTransport* makeTtyLine(ComDevice& com);
// A network line, by the scheme of the port's setting (`com.path`); 0 when
// it names none. namesNetLine: whether a setting does.
LineTransport* makeNetLine(ComDevice& com);
bool namesNetLine(const char* setting);
