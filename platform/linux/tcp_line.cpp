// A port on the network as raw TCP: every byte as it is, both ways. The
// line's speed and framing belong to whoever serves the port.
#include <poll.h>

#include "platform/linux/com_devices.h"
#include "platform/linux/line_transport.h"
#include "platform/linux/net_socket.h"

namespace {

class TcpLine : public LineTransport {
public:
    explicit TcpLine(ComDevice& com) : socket_(com), com_(com)
    {
        socket_.onClosedInput(
            [](void* self, const unsigned char* bytes, size_t count) {
                static_cast<TcpLine*>(self)->socket_.noteData(std::string((const char*)bytes, count));
            },
            this);
    }

    bool isOpen() const override { return socket_.isOpen(); }
    int pollFd() const override { return socket_.fd(); }
    // Timed by the line model alone: what the connection holds says nothing
    // about the far line.
    bool outputDrained() override { return true; }
    bool reportsOutputQueue() const override { return true; }

    void open() override
    {
        if (!socket_.isOpen())
            socket_.connect();
    }

    bool setUp(const LineParams&, LineParams&) override { return true; }

    short hangUpEvents() const override { return closed_ ? 0 : POLLRDHUP; }
    bool holdsInput() const override { return !rest_.empty(); }

    void farSideClosed() override
    {
        closed_ = true;
        unsigned char buffer[512];
        bool ended = false;
        while (size_t n = socket_.receive(buffer, sizeof buffer, &ended)) {
            rest_.append((const char*)buffer, n);
            socket_.noteData(std::string((const char*)buffer, n)); // its last words may say why
        }
        if (rest_.empty())
            socket_.closedByServer(0);
    }

    bool dataWaiting() override
    {
        if (closed_ && rest_.empty())
            socket_.closedByServer(0);
        if (!rest_.empty())
            return true;
        pollfd p = {socket_.fd(), POLLIN, 0};
        if (poll(&p, 1, 0) < 0)
            return false;
        comCheckPoll(com_, p.revents);
        return p.revents & POLLIN;
    }

    bool readByte(unsigned char& byte) override
    {
        if (closed_) {
            if (!dataWaiting())
                return false;
            byte = (unsigned char)rest_[0];
            rest_.erase(0, 1);
            return true;
        }
        if (socket_.receive(&byte, 1) == 0)
            return false;
        socket_.noteData(std::string(1, char(byte)));
        return true;
    }

    void writeByte(unsigned char byte) override { socket_.sendAll(std::string(1, char(byte))); }
    void hungUp() override { socket_.hungUp(); }

private:
    NetSocket socket_;
    ComDevice& com_;
    bool closed_ = false; // the server has closed; what it sent before waits in rest_
    std::string rest_;
};

} // namespace

LineTransport* makeTcpLine(ComDevice& com)
{
    return new TcpLine(com);
}
