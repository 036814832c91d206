// The UART's data and line status registers, modelled over a port's line.
//
// Bit 0 (data ready) comes from the line's transport, whatever kind it is.
// Bit 6 (transmitter empty) comes from the line itself: a byte occupies the
// line for its bit times at the set speed, and a transport's own report of
// its output can only make that longer.

#include "platform/linux/clock.h"
#include "platform/linux/com_devices.h"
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
// it; from the third such read on, each read first waits (this long at
// most) for the status to change.
const int spinReads = 2;
const long long spinWaitNs = 5 * 1000000LL;

bool dataWaiting(ComDevice& com)
{
    return com.transport->dataWaiting();
}

int currentStatus(ComDevice& com)
{
    int status = dataWaiting(com) ? dataReady : 0;
    if (nowNs() >= com.lineBusyUntilNs && com.transport->outputDrained())
        status |= transmitterEmpty | holdingEmpty;
    else if (!com.transport->reportsOutputQueue())
        status |= holdingEmpty; // the one byte in flight is in the shift register
    return status;
}

void waitForChange(ComDevice& com, int status)
{
    long long deadline = nowNs() + spinWaitNs;
    if (!(status & transmitterEmpty) && com.lineBusyUntilNs > nowNs() && com.lineBusyUntilNs < deadline)
        deadline = com.lineBusyUntilNs; // never past the end of the byte on the line
    else if (!(status & transmitterEmpty) && com.lineBusyUntilNs <= nowNs())
        deadline = nowNs() + 1000000LL; // the device's own queue: ask it again soon
    waitForEvent((status & dataReady) ? 0 : &com, deadline);
}

unsigned char lineStatus(ComDevice& com)
{
    int status = currentStatus(com);
    if (status == com.lastStatus && ++com.repeats >= spinReads) {
        waitForChange(com, status);
        int after = currentStatus(com);
        if (after != status)
            com.repeats = 0;
        status = after;
    } else if (status != com.lastStatus) {
        com.repeats = 0;
    }
    com.lastStatus = status;
    return (unsigned char)status;
}

unsigned char readData(ComDevice& com)
{
    unsigned char byte = 0; // nothing waited: a UART gives whatever its buffer holds
    if (com.transport->readByte(byte))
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
    lineStatusProgress();
}

} // namespace

void lineStatusProgress()
{
    comForEachOpen([](ComDevice& com) { com.lastStatus = -1; });
}

unsigned char portIn(unsigned short address)
{
    handlePendingSignal();
    int reg = 0;
    ComDevice* com = comByAddress(address, &reg);
    if (!com)
        return 0xFF; // no device: nothing answers on the bus, as on a PC
    comOpen(*com);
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
    if (reg == dataRegister)
        writeData(*com, value);
}
