#pragma once
#include "platform/common/lines/line_params.h"

// A port's line as the UART's model and the port table see it, whatever
// carries it (a serial device, a TCP connection, telnet that also sets the
// remote line): its bytes and its own word on its output. How a wait
// watches it differs per system; each backend's `LineTransport` adds that.
class PortLine {
public:
    virtual ~PortLine() = default;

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
    // Hands one data byte on, waiting while the line cannot take it.
    virtual void writeByte(unsigned char byte) = 0;

    // The line's own word on its output: false while it still holds bytes.
    // True when it has nothing to say. A report that never falls is the
    // line's to bound: past the line's own time it may only lengthen a
    // byte's time for a while.
    virtual bool outputDrained() { return true; }
    // Whether it can tell how much output it holds: while it cannot, the
    // one byte in flight stands in the shift register, the holding
    // register empty.
    virtual bool reportsOutputQueue() const { return false; }
    // True when a byte has left only once the far end confirms it (a
    // network line's server acknowledges it): its word on its output is
    // then always asked and believed however long it takes, as the line
    // bounds that wait itself.
    virtual bool confirmsOutput() const { return false; }
};
