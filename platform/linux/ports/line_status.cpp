// The UART's data and line status registers, modelled over a port's line.
//
// Bit 0 (data ready) comes from the line's transport, whatever kind it is.
// Bit 6 (transmitter empty) comes from the line itself: a byte occupies the
// line for its bit times at the set speed, and a transport's own report of
// its output can only make that longer. A network line's report (the
// server's acknowledgement) is always asked: a byte has gone only then.
//
// A status read asks the system only about what may have changed since the
// last answer: a byte known to wait stays until it is read, a line that a
// poll has just found quiet is still quiet a moment later, and a transmitter
// that was empty stays so until the next byte is written. A caller that
// reads the same status again and again sleeps in a wait until something
// can change it.

#include <poll.h>

#include "platform/common/progress.h"
#include "platform/common/spin_watch.h"
#include "platform/linux/events/ending_hold.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/events/waiting.h"
#include "platform/linux/ports/com_table.h"
#include "platform/linux/system/clock.h"
#include "platform/pc.h"

namespace {

const unsigned char dataReady = 0x01;
const unsigned char holdingEmpty = 0x20;
const unsigned char transmitterEmpty = 0x40;

const int dataRegister = 0;
const int lineStatusRegister = 5;

enum class Input {
    unknown,  // ask the transport
    quiet,    // a poll found nothing, at quietSinceNs
    waiting,  // a byte waits: so it stays until the program reads
    readable, // a wait saw the descriptor readable: ask before the next wait
};

struct PortState {
    Input input = Input::unknown;
    long long quietSinceNs = 0;
    bool drained = false; // the transmitter has been empty since the last write
    StatusReads reads;
};

PortState states[4];

// Changes whenever the program does anything with a present port or moves
// on.
unsigned long presentActivity = 0;


PortState& stateOf(const ComDevice& com)
{
    return states[com.number - 1];
}

// How long a poll's "nothing has come" stands: half a character time. A
// byte is then seen at most that much later than it could be, before the
// next one could have followed it.
long long quietStandsNs(const ComDevice& com)
{
    return characterTimeNs(com.line) / 2;
}

bool inputWaiting(ComDevice& com, PortState& st)
{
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

// The transport's own word is asked for only while the caller waits for
// the transmitter (its last read, with nothing done since, said busy): a
// byte written long after the line's own time has run out needs none.
int currentStatus(ComDevice& com, PortState& st)
{
    int status = inputWaiting(com, st) ? dataReady : 0;
    bool callerWaits = st.reads.last() >= 0 && !(st.reads.last() & transmitterEmpty);
    bool asked = callerWaits || com.transport->confirmsOutput();
    if (nowNs() >= com.lineBusyUntilNs && (st.drained || !asked || com.transport->outputDrained())) {
        st.drained = true;
        status |= transmitterEmpty | holdingEmpty;
    } else if (!com.transport->reportsOutputQueue()) {
        status |= holdingEmpty; // the one byte in flight is in the shift register
    }
    return status;
}

// Sleeps until `status` can have changed: input on the line or the
// keyboard, a signal, the line failing, or the last byte's time running
// out. With the line's own time run out and the transport still holding
// bytes, it asks again soon: when the transport says, else in 1 ms.
void waitForChange(ComDevice& com, int status)
{
    long long deadline = -1;
    if (!(status & transmitterEmpty)) {
        long long recheck = -1;
        if (com.lineBusyUntilNs > nowNs())
            deadline = com.lineBusyUntilNs;
        else if ((recheck = com.transport->outputRecheckNs()) >= 0)
            deadline = recheck;
        else
            deadline = nowNs() + (com.transport->confirmsOutput() ? 0 : 1000000LL);
    }
    waitForEvent(deadline);
}

bool lineWantsInput(const ComDevice& com)
{
    Input input = stateOf(com).input;
    return input != Input::waiting && input != Input::readable;
}

// A wait that watched `com` for input saw it readable, or quiet until now.
void lineInputSeen(ComDevice& com, bool readable)
{
    PortState& st = stateOf(com);
    st.input = readable || com.transport->holdsInput() ? Input::readable : Input::quiet;
    st.quietSinceNs = nowNs();
}

// Whatever the caller did, the next status read answers at once.
void onProgressMade()
{
    presentActivity++;
    for (PortState& st : states)
        st.reads.forget();
}

// Each open line as the waits watch it: for failure always, and for input
// where none is known to wait yet.
class LineSource : public WaitSource {
public:
    explicit LineSource(int index) : index_(index) { waitWatch(*this); }
    bool watch(bool, int& fd, short& events) override
    {
        ComDevice& com = comTable()[index_];
        if (!com.transport || !com.transport->isOpen())
            return false;
        events_ = (lineWantsInput(com) ? POLLIN : 0) | com.transport->hangUpEvents() | com.transport->outputEvents();
        fd = com.transport->pollFd();
        events = events_;
        return true;
    }
    void fired(short revents) override
    {
        ComDevice& com = comTable()[index_];
        comCheckPoll(com, revents);
        // Room to send, or written bytes still to be acknowledged: the
        // stall bound is looked at too.
        if ((events_ & POLLOUT) || com.transport->outputDeadlineNs() >= 0)
            com.transport->outputRoom();
        if (events_ & POLLIN)
            lineInputSeen(com, revents & POLLIN);
    }
    // Bytes the connection has not taken: the line is lost if it takes none by then.
    long long decisionNs(bool) override
    {
        ComDevice& com = comTable()[index_];
        return com.transport && com.transport->isOpen() ? com.transport->outputDeadlineNs() : -1;
    }
    bool beforeSignals() const override { return true; }
    long long outputRecheckNs() override
    {
        ComDevice& com = comTable()[index_];
        return com.transport && com.transport->isOpen() ? com.transport->outputRecheckNs() : -1;
    }

private:
    int index_;
    short events_ = 0;
};

struct LineSources {
    LineSources() { onProgress(onProgressMade); }
    LineSource lines[4] = {LineSource(0), LineSource(1), LineSource(2), LineSource(3)};
} lineSources;

unsigned char lineStatus(ComDevice& com)
{
    PortState& st = stateOf(com);
    int status = currentStatus(com, st);
    return (unsigned char)st.reads.answer(status, [&] {
        waitForChange(com, status);
        return currentStatus(com, st);
    });
}

unsigned char readData(ComDevice& com)
{
    unsigned char byte = 0; // nothing waited: a UART gives whatever its buffer holds
    bool moved = com.transport->readByte(byte);
    holdLineRead();
    stateOf(com).input = Input::unknown;
    if (moved)
        progressMade();
    return byte;
}

void writeData(ComDevice& com, unsigned char byte)
{
    com.transport->writeByte(byte);
    com.lineBusyUntilNs = lineBusyAfterByteNs(com.line, com.lineBusyUntilNs, nowNs());
    stateOf(com).drained = false;
    progressMade();
    // The byte that completes a step is out: an ending held for it is due.
    holdByteWritten();
    handlePendingSignal();
}

} // namespace

unsigned char portIn(unsigned short address)
{
    handlePendingSignal();
    int reg = 0;
    ComDevice* com = comByAddress(address, &reg);
    if (!com)
        return 0xFF; // no device: nothing answers on the bus, as on a PC
    comOpen(*com);
    activityNoted();
    presentActivity++;
    if (reg == dataRegister)
        return readData(*com);
    if (reg == lineStatusRegister)
        return lineStatus(*com);
    return 0;
}

void portOut(unsigned short address, unsigned char value)
{
    handlePendingSignal();
    int reg = 0;
    ComDevice* com = comByAddress(address, &reg);
    if (!com)
        return;
    comOpen(*com);
    activityNoted();
    presentActivity++;
    if (reg == dataRegister)
        writeData(*com, value);
}

// Nothing can ever come from a port that is not there: a caller that tests
// it again and again, with nothing else done between but key tests, sleeps
// until a key or a signal; with the keyboard ended too, nothing can end
// that wait, and the program ends as when a key is read after the end.
void absentPortTested()
{
    handlePendingSignal();
    activityNoted();
    static EmptyTests tests;
    if (tests.spinning(presentActivity))
        waitForInput();
}
