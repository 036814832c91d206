#include "platform/common/ports/line_status_model.h"

#include "platform/common/events/progress.h"

namespace {

const unsigned char dataReady = 0x01;
const unsigned char holdingEmpty = 0x20;
const unsigned char transmitterEmpty = 0x40;

const int dataRegister = 0;
const int lineStatusRegister = 5;

// The model the caller's progress reaches: a program has one.
LineStatusModel* listening = 0;

void forgetOnProgress()
{
    listening->forgetLastStatus();
}

void listenForProgress(LineStatusModel& model)
{
    if (!listening) {
        listening = &model;
        onProgress(forgetOnProgress);
    }
}

} // namespace

void LineStatusModel::forgetLastStatus()
{
    presentActivity_++;
    for (PortState& st : states_)
        st.reads.forget();
}

// The line is used: the port counts as active.
void LineStatusModel::noteUse()
{
    listenForProgress(*this);
    activityNoted();
    presentActivity_++;
}

int LineStatusModel::currentStatus(ComPort& com, PortState& st)
{
    int status = !com.inputHeld && host_.inputWaiting(com) ? dataReady : 0;
    if (!st.drained && host_.nowNs() >= com.lineBusyUntilNs) {
        bool callerWaits = st.reads.last() >= 0 && !(st.reads.last() & transmitterEmpty);
        bool asked = com.transport->confirmsOutput() || callerWaits || !host_.asksOutputOnlyWhenAwaited();
        st.drained = !asked || com.transport->outputDrained();
    }
    if (st.drained)
        status |= transmitterEmpty | holdingEmpty;
    else if (!com.transport->reportsOutputQueue())
        status |= holdingEmpty; // the one byte in flight is in the shift register
    return status;
}

// Sleeps until `status` can have changed; with the transmitter busy, by the
// end of the line's own time, and once that has run out, by when the
// transport is to be asked again.
void LineStatusModel::waitForChange(ComPort& com, int status)
{
    long long deadline = -1;
    if (!(status & transmitterEmpty)) {
        long long now = host_.nowNs();
        deadline = com.lineBusyUntilNs > now ? com.lineBusyUntilNs : host_.outputLookAgainNs(com, now);
    }
    host_.waitForEvent(deadline);
}

unsigned char LineStatusModel::lineStatus(ComPort& com)
{
    PortState& st = stateOf(com);
    int status = currentStatus(com, st);
    return (unsigned char)st.reads.answer(status, [&] {
        waitForChange(com, status);
        return currentStatus(com, st);
    });
}

unsigned char LineStatusModel::readData(ComPort& com)
{
    unsigned char byte = 0; // nothing waited: a UART gives whatever its buffer holds
    bool moved = com.transport->readByte(byte);
    host_.dataRead(com);
    if (moved) {
        com.lastByteRead = byte;
        progressMade();
    }
    return byte;
}

void LineStatusModel::writeData(ComPort& com, unsigned char byte)
{
    com.transport->writeByte(byte);
    com.lineBusyUntilNs = lineBusyAfterByteNs(com.line, com.lineBusyUntilNs, host_.nowNs());
    stateOf(com).drained = false;
    com.bytesWritten++;
    progressMade();
    host_.dataWritten(com, byte);
}

unsigned char LineStatusModel::portIn(unsigned short address)
{
    host_.handlePending();
    int reg = 0;
    ComPort* com = host_.comByAddress(address, &reg);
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

void LineStatusModel::portOut(unsigned short address, unsigned char value)
{
    host_.handlePending();
    int reg = 0;
    ComPort* com = host_.comByAddress(address, &reg);
    if (!com)
        return;
    comOpen(*com);
    noteUse();
    if (reg == dataRegister)
        writeData(*com, value);
}

void LineStatusModel::absentPortTested()
{
    host_.handlePending();
    listenForProgress(*this);
    activityNoted();
    if (absentTests_.spinning(presentActivity_))
        host_.waitForInput();
}
