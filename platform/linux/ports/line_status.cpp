// The UART's data and line status registers over a port's line: the model
// is platform/common's (`line_status_model`); here, how Linux's waits see
// each open line and what a status read asks of it.
//
// A status read asks the system only about what may have changed since the
// last answer: a byte known to wait stays until it is read, a line that a
// poll has just found quiet is still quiet a moment later. The transport's
// word on its output is asked only while the caller waits for the
// transmitter; a tty device bounds its own report.

#include <poll.h>

#include "platform/common/ports/line_status_model.h"
#include "platform/linux/console/signal_keys.h"
#include "platform/linux/events/ending_hold.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/system/clock.h"
#include "platform/pc.h"

namespace {

enum class Input {
    unknown,  // ask the transport
    quiet,    // a poll found nothing, at quietSinceNs
    waiting,  // a byte waits: so it stays until the program reads
    readable, // a wait saw the descriptor readable: ask before the next wait
};

struct LineInput {
    Input input = Input::unknown;
    long long quietSinceNs = 0;
};

LineInput inputs[4];

LineInput& inputOf(const ComPort& com)
{
    return inputs[com.number - 1];
}

// How long a poll's "nothing has come" stands: half a character time. A
// byte is then seen at most that much later than it could be, before the
// next one could have followed it.
long long quietStandsNs(const ComPort& com)
{
    return characterTimeNs(com.line) / 2;
}

bool inputWaiting(ComPort& com)
{
    LineInput& st = inputOf(com);
    long long now = nowNs();
    if (st.input == Input::waiting)
        return true;
    if (st.input == Input::quiet && now - st.quietSinceNs < quietStandsNs(com))
        return false;
    bool waiting = com.transport->dataWaiting();
    st.input = waiting ? Input::waiting : Input::quiet;
    st.quietSinceNs = now;
    return waiting;
}

bool lineWantsInput(const ComPort& com)
{
    Input input = inputOf(com).input;
    return input != Input::waiting && input != Input::readable;
}

// A wait that watched `com` for input saw it readable, or quiet until now.
void lineInputSeen(ComPort& com, bool readable)
{
    LineInput& st = inputOf(com);
    st.input = readable || transportOf(com)->holdsInput() ? Input::readable : Input::quiet;
    st.quietSinceNs = nowNs();
}

class LinuxLineHost final : public LineStatusModel::Host {
public:
    long long nowNs() override { return ::nowNs(); }
    void handlePending() override { handlePendingSignal(); }
    ComPort* comByAddress(unsigned short address, int* reg) override { return ::comByAddress(address, reg); }
    bool inputWaiting(ComPort& com) override { return ::inputWaiting(com); }
    bool asksOutputOnlyWhenAwaited() override { return true; }
    // When the transport says, else in 1 ms (at once for a line that
    // confirms its output).
    long long outputLookAgainNs(ComPort& com, long long now) override
    {
        long long recheck = transportOf(com)->outputRecheckNs();
        if (recheck >= 0)
            return recheck;
        return now + (com.transport->confirmsOutput() ? 0 : 1000000LL);
    }
    void waitForEvent(long long deadlineNs) override { ::waitForEvent(deadlineNs); }
    void waitForInput() override { ::waitForInput(); }
    void dataRead(ComPort& com) override
    {
        holdLineRead();
        inputOf(com).input = Input::unknown;
    }
    // The byte that completes a step is out: an ending held for it is due.
    void dataWritten(ComPort&, unsigned char byte) override
    {
        signalKeysByteSent(byte);
        holdByteWritten();
        handlePendingSignal();
    }
};

LinuxLineHost host;
LineStatusModel model(host);

// Each open line as the waits watch it: for failure always, and for input
// where none is known to wait yet.
class LineSource : public WaitSource {
public:
    explicit LineSource(int index) : index_(index) { waitWatch(*this); }
    bool watch(bool, int& fd, short& events) override
    {
        ComPort& com = comTable()[index_];
        if (!com.transport || !com.transport->isOpen())
            return false;
        LineTransport& line = *transportOf(com);
        events_ = (lineWantsInput(com) ? POLLIN : 0) | line.hangUpEvents() | line.outputEvents();
        fd = line.pollFd();
        events = events_;
        return true;
    }
    void fired(short revents) override
    {
        ComPort& com = comTable()[index_];
        comCheckPoll(com, revents);
        // Room to send, or written bytes still to be acknowledged: the
        // stall bound is looked at too.
        LineTransport& line = *transportOf(com);
        if ((events_ & POLLOUT) || line.outputDeadlineNs() >= 0)
            line.outputRoom();
        if (events_ & POLLIN)
            lineInputSeen(com, revents & POLLIN);
    }
    // Bytes the connection has not taken: the line is lost if it takes none by then.
    long long decisionNs(bool) override
    {
        ComPort& com = comTable()[index_];
        return com.transport && com.transport->isOpen() ? transportOf(com)->outputDeadlineNs() : -1;
    }
    bool beforeSignals() const override { return true; }
    long long outputRecheckNs() override
    {
        ComPort& com = comTable()[index_];
        return com.transport && com.transport->isOpen() ? transportOf(com)->outputRecheckNs() : -1;
    }

private:
    int index_;
    short events_ = 0;
};

LineSource lineSources[4] = {LineSource(0), LineSource(1), LineSource(2), LineSource(3)};

} // namespace

unsigned char portIn(unsigned short address)
{
    return model.portIn(address);
}

void portOut(unsigned short address, unsigned char value)
{
    model.portOut(address, value);
}

void absentPortTested()
{
    model.absentPortTested();
}
