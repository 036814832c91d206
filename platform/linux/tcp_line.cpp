// A port on the network, reached over raw TCP.
#include "platform/linux/com_devices.h"
#include "platform/linux/line_transport.h"

namespace {

// Not built yet: the port is there, but connecting to it fails.
class TcpLine : public LineTransport {
public:
    explicit TcpLine(ComDevice& com) : com_(com) {}
    bool isOpen() const override { return false; }
    void open() override { comFailed(com_, "cannot connect: this build has no network lines yet", 0); }
    int pollFd() const override { return -1; }
    bool setUp(const LineParams&, LineParams&) override { return true; }
    bool dataWaiting() override { return false; }
    bool readByte(unsigned char&) override { return false; }
    void writeByte(unsigned char) override {}
    bool outputDrained() override { return true; }
    bool reportsOutputQueue() const override { return true; }

private:
    ComDevice& com_;
};

} // namespace

LineTransport* makeTcpLine(ComDevice& com)
{
    return new TcpLine(com);
}
