// A port on the network as raw TCP: every byte as it is, both ways. The
// line's speed and framing belong to whoever serves the port.
#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/net/net_line.h"

namespace {

class TcpLine : public NetLine {
public:
    explicit TcpLine(ComPort& com) : NetLine(com) {}

    void open() override
    {
        if (!socket_.isOpen())
            socket_.connect();
    }

    bool setUp(const LineParams&, LineParams&) override { return true; }

    // Bytes are held only once the server has closed; until then they
    // stay in the connection.
    bool dataWaiting() override
    {
        endIfClosedAndEmpty();
        return holdsInput() || comReadable(com_);
    }

    bool readByte(unsigned char& byte) override
    {
        if (closed_)
            return dataWaiting() && takeHeld(byte);
        if (socket_.receive(&byte, 1) == 0)
            return false;
        socket_.noteData(std::string(1, char(byte)));
        return true;
    }

    void writeByte(unsigned char byte) override { socket_.sendData(std::string(1, char(byte))); }

private:
    std::string decode(const unsigned char* bytes, size_t count, std::string&) override
    {
        return std::string((const char*)bytes, count);
    }
};

} // namespace

LineTransport* makeTcpLine(ComPort& com)
{
    return new TcpLine(com);
}
