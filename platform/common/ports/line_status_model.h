#pragma once
#include "platform/common/ports/com_port.h"
#include "platform/common/events/spin_watch.h"

// The UART's data and line status registers as every desktop target
// models them over a port's line, and a port that is not there tested.
//
// Bit 0 (data ready) comes from the line's transport, as the backend has
// last seen it. Bit 6 (transmitter empty) comes from the line itself: a
// byte occupies the line for its bit times at the set speed, and the
// transport's own report of its output can only make that longer (within
// the transport's bound). A line that confirms its output (a network
// line's server acknowledges every byte) is always asked: a byte has gone
// only then. A caller that reads the same status again and again sleeps in
// the backend's wait until something can change it.
//
// What differs per system comes in through `Host`; the seam's functions
// (`portIn`, `portOut`, `absentPortTested` of `platform/pc.h`) are each
// backend's, handing on to one of these.
class LineStatusModel {
public:
    class Host {
    public:
        virtual long long nowNs() = 0;
        // A signal or Ctrl-C that came meanwhile is acted on.
        virtual void handlePending() = 0;
        // The port whose register block holds `address`, with the
        // register's offset from the base; 0 when no port has that address.
        virtual ComPort* comByAddress(unsigned short address, int* reg) = 0;
        // Whether a byte waits to be read (the backend may answer from what
        // its wait last saw of the line).
        virtual bool inputWaiting(ComPort& com) = 0;
        // True when the transport's word on its output is asked only while
        // the caller waits for the transmitter (its last read, with nothing
        // done since, said busy): a byte written long after the line's own
        // time has run out then needs none. False: asked at every read.
        virtual bool asksOutputOnlyWhenAwaited() = 0;
        // With the line's own time run out and the transport still holding
        // bytes: when to look again (monotonic ns).
        virtual long long outputLookAgainNs(ComPort& com, long long now) = 0;
        // Sleeps until the status can have changed: input on a line or the
        // keyboard, a signal, a line failing, or `deadlineNs` (-1: none).
        virtual void waitForEvent(long long deadlineNs) = 0;
        // Sleeps until a key or a signal.
        virtual void waitForInput() = 0;
        // The data register was read (a byte taken or not) or written.
        virtual void dataRead(ComPort&) {}
        virtual void dataWritten(ComPort&, unsigned char) {}

    protected:
        ~Host() = default;
    };

    explicit LineStatusModel(Host& host) : host_(host) {}

    unsigned char portIn(unsigned short address);
    void portOut(unsigned short address, unsigned char value);
    // Nothing can ever come from a port that is not there: a caller that
    // tests it again and again, with only key tests between, sleeps until a
    // key or a signal; with the keyboard ended too, the program ends as
    // when a key is read after the end.
    void absentPortTested();

    // Every status read answers at once again: the caller has moved on.
    void forgetLastStatus();

private:
    struct PortState {
        bool drained = true; // the transmitter has been empty since the last write
        StatusReads reads;
    };

    PortState& stateOf(const ComPort& com) { return states_[com.number - 1]; }
    void noteUse();
    int currentStatus(ComPort& com, PortState& st);
    void waitForChange(ComPort& com, int status);
    unsigned char lineStatus(ComPort& com);
    unsigned char readData(ComPort& com);
    void writeData(ComPort& com, unsigned char byte);

    Host& host_;
    PortState states_[4];
    // Changes whenever the program does anything with a port that is there,
    // or moves on.
    unsigned long presentActivity_ = 0;
    EmptyTests absentTests_;
};
