// The UART's data and line status registers, modelled over a port's line.
//
// Bit 0 (data ready) comes from the line's transport, whatever kind it is.
// Bit 6 (transmitter empty) comes from the line itself: a byte occupies the
// line for its bit times at the set speed, and a transport's own report of
// its output can only make that longer.
//
// A status read asks the system only about what may have changed since the
// last answer: a byte known to wait stays until it is read, a line that a
// poll has just found quiet is still quiet a moment later, and a transmitter
// that was empty stays so until the next byte is written. A caller that
// reads the same status again and again sleeps in a wait until something
// can change it.

#include "platform/linux/clock.h"
#include "platform/linux/com_devices.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/line_status.h"
#include "platform/linux/signals.h"
#include "platform/linux/waiting.h"
#include "platform/pc.h"

namespace {

const unsigned char dataReady = 0x01;
const unsigned char holdingEmpty = 0x20;
const unsigned char transmitterEmpty = 0x40;

const int dataRegister = 0;
const int lineStatusRegister = 5;

// A caller that reads an unchanged status again and again is spinning on
// it; from the third such read on, each read first sleeps until the status
// can have changed.
const int spinReads = 2;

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
    int lastStatus = -1;  // since the caller last moved on
    int repeats = 0;
};

PortState states[4];

// Changes whenever the program does anything with a port or moves on.
unsigned long activity = 0;
// The same, but not for tests of a port that is absent.
unsigned long presentActivity = 0;

bool wroteLast = false; // since then only status reads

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
    bool callerWaits = st.lastStatus >= 0 && !(st.lastStatus & transmitterEmpty);
    if (nowNs() >= com.lineBusyUntilNs && (st.drained || !callerWaits || com.transport->outputDrained())) {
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
// bytes, it asks again soon.
void waitForChange(ComDevice& com, int status)
{
    long long deadline = -1;
    if (!(status & transmitterEmpty))
        deadline = com.lineBusyUntilNs > nowNs() ? com.lineBusyUntilNs : nowNs() + 1000000LL;
    waitForEvent(deadline);
}

unsigned char lineStatus(ComDevice& com)
{
    PortState& st = stateOf(com);
    int status = currentStatus(com, st);
    if (status == st.lastStatus && ++st.repeats >= spinReads) {
        waitForChange(com, status);
        int after = currentStatus(com, st);
        if (after != status)
            st.repeats = 0;
        status = after;
    } else if (status != st.lastStatus) {
        st.repeats = 0;
    }
    st.lastStatus = status;
    return (unsigned char)status;
}

unsigned char readData(ComDevice& com)
{
    unsigned char byte = 0; // nothing waited: a UART gives whatever its buffer holds
    bool moved = com.transport->readByte(byte);
    wroteLast = false;
    stateOf(com).input = Input::unknown;
    if (moved)
        lineStatusProgress();
    return byte;
}

void writeData(ComDevice& com, unsigned char byte)
{
    com.transport->writeByte(byte);
    long long start = nowNs();
    if (com.lineBusyUntilNs > start)
        start = com.lineBusyUntilNs;
    com.lineBusyUntilNs = start + characterTimeNs(com.line);
    stateOf(com).drained = false;
    lineStatusProgress();
    wroteLast = true;
    // The byte that completes a step is out: an ending held for it is due.
    endingHoldEnd();
    handlePendingSignal();
}

} // namespace

void lineStatusProgress()
{
    activity++;
    presentActivity++;
    for (PortState& st : states)
        st.lastStatus = -1;
}

bool lineWroteLast()
{
    return wroteLast;
}

unsigned long portActivity()
{
    return activity;
}

bool lineWantsInput(const ComDevice& com)
{
    Input input = stateOf(com).input;
    return input != Input::waiting && input != Input::readable;
}

void lineInputSeen(ComDevice& com, bool readable)
{
    PortState& st = stateOf(com);
    st.input = readable || com.transport->holdsInput() ? Input::readable : Input::quiet;
    st.quietSinceNs = nowNs();
}

unsigned char portIn(unsigned short address)
{
    handlePendingSignal();
    int reg = 0;
    ComDevice* com = comByAddress(address, &reg);
    if (!com)
        return 0xFF; // no device: nothing answers on the bus, as on a PC
    comOpen(*com);
    activity++;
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
    activity++;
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
    activity++;
    static unsigned long seen = ~0UL;
    static int repeats = 0;
    if (presentActivity != seen) {
        seen = presentActivity;
        repeats = 0;
        return;
    }
    if (++repeats < spinReads || keyboardHasKey())
        return;
    if (keyboardEnded())
        keyboardEndedExit();
    waitForEvent(-1);
}
