// A port on the network over telnet with the COM port option (RFC 2217):
// the server sets its serial line to what the program asks for.
#include <poll.h>
#include <stdio.h>

#include "platform/linux/clock.h"
#include "platform/linux/com_devices.h"
#include "platform/linux/line_transport.h"
#include "platform/linux/net_socket.h"
#include "platform/linux/telnet_codec.h"

namespace {

// How long the server may take to agree to the option or to answer the
// settings before we go on without its word.
const long long answerTimeoutNs = 3 * 1000000000LL;

class Rfc2217Line : public LineTransport {
public:
    explicit Rfc2217Line(ComDevice& com) : socket_(com), com_(com)
    {
        socket_.onClosedInput(
            [](void* self, const unsigned char* bytes, size_t count) {
                static_cast<Rfc2217Line*>(self)->decodeClosing(bytes, count);
            },
            this);
    }

    bool isOpen() const override { return socket_.isOpen(); }
    int pollFd() const override { return socket_.fd(); }
    // Timed by the line model alone, as for raw TCP.
    bool outputDrained() override { return true; }
    bool reportsOutputQueue() const override { return true; }
    // Data bytes come off the socket together with the commands around them.
    bool holdsInput() const override { return next_ < data_.size(); }
    short hangUpEvents() const override { return closed_ ? 0 : POLLRDHUP; }

    void farSideClosed() override
    {
        closed_ = true;
        unsigned char buffer[512];
        bool ended = false;
        while (size_t n = socket_.receive(buffer, sizeof buffer, &ended))
            decodeClosing(buffer, n);
        if (next_ == data_.size())
            socket_.closedByServer(0);
    }

    void open() override
    {
        if (socket_.isOpen())
            return;
        socket_.connect();
        socket_.sendAll(codec_.opening());
    }

    bool setUp(const LineParams& wanted, LineParams& kept) override
    {
        if (!awaitServer([&] { return codec_.comPortSettled(); }))
            return warn("the server did not take up the COM port option; the line keeps its settings");
        if (!codec_.comPortAgreed())
            return warn("the server refuses to set the line (no COM port option); it keeps its settings");
        socket_.sendAll(codec_.setLine(wanted));
        if (!awaitServer([&] { return codec_.lineAnswered(); }))
            return warn("the server did not confirm the line settings");
        kept = codec_.taken();
        return kept.baud == wanted.baud && kept.dataBits == wanted.dataBits && kept.parity == wanted.parity
            && kept.stopBits == wanted.stopBits;
    }

    // Only a data byte counts: commands that arrive are handled and dropped.
    bool dataWaiting() override
    {
        if (next_ == data_.size())
            pump();
        return next_ < data_.size();
    }

    bool readByte(unsigned char& byte) override
    {
        if (!dataWaiting())
            return false;
        byte = (unsigned char)data_[next_++];
        return true;
    }

    void hungUp() override { socket_.hungUp(); }

    void writeByte(unsigned char byte) override
    {
        std::string wire;
        TelnetCodec::escape(byte, wire);
        socket_.sendAll(wire);
    }

private:
    // Takes what arrived, without waiting.
    void pump()
    {
        if (closed_ && next_ == data_.size())
            socket_.closedByServer(0);
        if (next_ == data_.size()) {
            data_.clear();
            next_ = 0;
        }
        unsigned char buffer[512];
        size_t n = socket_.receive(buffer, sizeof buffer);
        if (n == 0)
            return;
        std::string data, reply;
        codec_.receive(buffer, n, data, reply);
        socket_.noteData(data); // first: the answer may find the server gone
        data_ += data;
        if (!reply.empty())
            socket_.sendAll(reply);
    }

    // What the server sent before it closed: no answer can reach it now.
    void decodeClosing(const unsigned char* bytes, size_t count)
    {
        std::string data, reply;
        codec_.receive(bytes, count, data, reply);
        socket_.noteData(data);
        data_ += data;
    }

    template <typename Done> bool awaitServer(Done done)
    {
        long long deadline = nowNs() + answerTimeoutNs;
        pump();
        while (!done()) {
            if (!socket_.awaitInput(deadline))
                return false;
            pump();
        }
        return true;
    }

    bool warn(const char* what)
    {
        fprintf(stderr, "COM%d (%s): warning: %s\n", com_.number, com_.path, what);
        return true;
    }

    NetSocket socket_;
    ComDevice& com_;
    TelnetCodec codec_;
    std::string data_; // data bytes decoded but not yet read
    size_t next_ = 0;
    bool closed_ = false; // the server has closed; only data_ is left
};

} // namespace

LineTransport* makeRfc2217Line(ComDevice& com)
{
    return new Rfc2217Line(com);
}
