#pragma once
#include <stddef.h>

#include "platform/common/lines/port_line.h"

struct ComPort;

// How one port's bytes travel, as Linux's waits watch it: a tty device, or
// a connection on the network with a codec riding on it (raw bytes, or
// telnet that also sets the remote line). Its bytes and its word on its
// output are `PortLine`'s; here, the descriptor a wait polls and what the
// wait does for it.
class LineTransport : public PortLine {
public:
    // The descriptor a wait polls: readable when something arrived (not
    // always a data byte), hung up or in error when the line is gone.
    virtual int pollFd() const = 0;

    // While bytes written wait for the far end's confirmation
    // (`confirmsOutput`), when to look again (monotonic ns), since no event
    // tells of it; -1 when none wait. A pause waits for it first, so the
    // bytes after a stall stay paced.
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
LineTransport* makeTtyLine(ComPort& com);
// A network line, by the scheme of what stands for the port
// (`com.standsFor`); 0 when it names none. namesNetLine: whether a setting does.
LineTransport* makeNetLine(ComPort& com);
bool namesNetLine(const char* setting);
