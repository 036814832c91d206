// The UART's data and line status registers over a port's line: the model
// is platform/common's (`line_status_model`); here, what Windows' waits and
// transports give it. Bit 0 is the transport's pending read; the
// transport's word on its output is asked at every read once the line's own
// time has run out (a serial driver's count is bounded by the serial line
// itself, a network line's acknowledgement by the network line).
#include "platform/common/ports/line_status_model.h"
#include "platform/pc.h"
#include "platform/windows/console/ctrl_c_key.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/events/waiting.h"
#include "platform/windows/ports/com_table.h"
#include "platform/windows/system/clock.h"

namespace {

class WindowsLineHost final : public LineStatusModel::Host {
public:
    long long nowNs() override { return ::nowNs(); }
    void handlePending() override { handlePendingCtrl(); }
    ComPort* comByAddress(unsigned short address, int* reg) override { return ::comByAddress(address, reg); }
    bool inputWaiting(ComPort& com) override { return com.transport->dataWaiting(); }
    bool asksOutputOnlyWhenAwaited() override { return false; }
    long long outputLookAgainNs(ComPort& com, long long now) override
    {
        return now + transportOf(com)->outputPollNs();
    }
    void waitForEvent(long long deadlineNs) override { ::waitForEvent(deadlineNs); }
    void waitForInput() override { ::waitForInput(); }
    void dataWritten(ComPort&, unsigned char byte) override { ctrlCKeyByteSent(byte); }
};

WindowsLineHost host;
LineStatusModel model(host);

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
