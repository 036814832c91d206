// The UART's data and line status registers, modelled over a port's line.
//
// Bit 0 (data ready) comes from the transport: its pending read has a byte.
// Bit 6 (transmitter empty) comes from the line itself: a byte occupies the
// line for its bit times at the set speed. A driver's count of bytes still
// to go can only make that longer, and only for a while: drivers differ in
// what they report (Wine's is always 0, some adapters' never falls). A
// network line's word is the server's own (it has acknowledged every
// byte): that is believed for as long as it takes, as the line bounds the
// wait itself.
//
// A caller that reads the same status again and again sleeps in a wait
// until something can change it.
#include <stdio.h>

#include "platform/common/progress.h"
#include "platform/common/shown_text.h"
#include "platform/common/spin_watch.h"
#include "platform/pc.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/ports/com_table.h"
#include "platform/windows/system/clock.h"

namespace {

const unsigned char dataReady = 0x01;
const unsigned char holdingEmpty = 0x20;
const unsigned char transmitterEmpty = 0x40;

const int dataRegister = 0;
const int lineStatusRegister = 5;

// How long past the line's own time a driver's "still sending" is believed.
const long long driverBoundNs = 200 * 1000000LL;

struct PortState {
    bool drained = true;        // the transmitter has been empty since the last write
    bool driverIgnored = false; // its output count disagreed for too long
    StatusReads reads;
};

PortState states[4];
// Changes whenever the program does anything with a port that is there, or
// moves on.
unsigned long presentActivity = 0;

PortState& stateOf(const ComPort& com)
{
    return states[com.number - 1];
}

bool transmitterDrained(ComPort& com, PortState& st)
{
    if (st.drained)
        return true;
    long long now = nowNs();
    if (now < com.lineBusyUntilNs)
        return false;
    if (com.transport->outputKnown()) {
        st.drained = com.transport->outputDrained();
    } else if (st.driverIgnored || com.transport->outputDrained()) {
        st.drained = true;
    } else if (now - com.lineBusyUntilNs > driverBoundNs) {
        fprintf(stderr, "COM%d (%s): warning: the driver keeps reporting bytes to send; timed by the line "
                        "from now on\n", com.number, shownText(com.name.c_str()).c_str());
        st.driverIgnored = true;
        st.drained = true;
    }
    return st.drained;
}

int currentStatus(ComPort& com, PortState& st)
{
    int status = com.transport->dataWaiting() ? dataReady : 0;
    if (transmitterDrained(com, st))
        status |= transmitterEmpty | holdingEmpty;
    else
        status |= holdingEmpty; // the one byte in flight is in the shift register
    return status;
}

void waitForChange(ComPort& com, int status)
{
    long long deadline = -1;
    if (!(status & transmitterEmpty)) {
        long long now = nowNs();
        deadline = com.lineBusyUntilNs > now ? com.lineBusyUntilNs : now + com.transport->outputPollNs();
    }
    waitForEvent(deadline);
}

unsigned char lineStatus(ComPort& com)
{
    PortState& st = stateOf(com);
    int status = currentStatus(com, st);
    return (unsigned char)st.reads.answer(status, [&] {
        waitForChange(com, status);
        return currentStatus(com, st);
    });
}

unsigned char readData(ComPort& com)
{
    unsigned char byte = 0; // nothing waited: a UART gives whatever its buffer holds
    if (com.transport->readByte(byte))
        progressMade();
    return byte;
}

void writeData(ComPort& com, unsigned char byte)
{
    com.transport->writeByte(byte);
    com.lineBusyUntilNs = lineBusyAfterByteNs(com.line, com.lineBusyUntilNs, nowNs());
    stateOf(com).drained = false;
    progressMade();
}

// Every status read answers at once again once the caller has moved on.
void forgetLastStatus()
{
    presentActivity++;
    for (PortState& st : states)
        st.reads.forget();
}

void listenForProgress()
{
    static bool listening = false;
    if (!listening) {
        listening = true;
        onProgress(forgetLastStatus);
    }
}

// The line is used: the port counts as active.
void noteUse()
{
    listenForProgress();
    activityNoted();
    presentActivity++;
}

} // namespace

unsigned char portIn(unsigned short address)
{
    handlePendingCtrl();
    int reg = 0;
    ComPort* com = comByAddress(address, &reg);
    if (!com)
        return 0xFF; // nothing answers on the bus, as on a PC
    comOpen(*com);
    noteUse();
    if (reg == dataRegister)
        return readData(*com);
    if (reg == lineStatusRegister)
        return lineStatus(*com);
    return 0;
}

void portOut(unsigned short address, unsigned char value)
{
    handlePendingCtrl();
    int reg = 0;
    ComPort* com = comByAddress(address, &reg);
    if (!com)
        return;
    comOpen(*com);
    noteUse();
    if (reg == dataRegister)
        writeData(*com, value);
}

// Nothing can ever come from a port that is not there: a caller that tests
// it again and again, with only key tests between, sleeps until a key or
// Ctrl-C; with the keyboard ended too, the program ends as when a key is
// read after the end.
void absentPortTested()
{
    handlePendingCtrl();
    listenForProgress();
    activityNoted();
    static EmptyTests tests;
    if (tests.spinning(presentActivity))
        waitForInput();
}
