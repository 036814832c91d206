// A port on the network over telnet with the COM port option (RFC 2217):
// the server sets its serial line to what the program asks for.
#include <stdio.h>

#include "platform/common/shown_text.h"
#include "platform/common/telnet_codec.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/net/net_line.h"
#include "platform/linux/system/clock.h"

namespace {

// How long the server may take to agree to the option or to answer the
// settings before we go on without its word.
const long long answerTimeoutNs = 3 * 1000000000LL;

class Rfc2217Line : public NetLine {
public:
    explicit Rfc2217Line(ComPort& com) : NetLine(com) {}

    void open() override
    {
        if (socket_.isOpen())
            return;
        socket_.connect();
        socket_.sendData(codec_.opening());
    }

    bool setUp(const LineParams& wanted, LineParams& kept) override
    {
        if (!awaitServer([&] { return codec_.comPortSettled(); }))
            return warn("the server did not take up the COM port option; the line keeps its settings");
        if (!codec_.comPortAgreed())
            return warn("the server refuses to set the line (no COM port option); it keeps its settings");
        socket_.sendData(codec_.setLine(wanted));
        if (!awaitServer([&] { return codec_.lineAnswered(); }))
            return warn("the server did not confirm the line settings");
        kept = codec_.taken();
        return kept.baud == wanted.baud && kept.dataBits == wanted.dataBits && kept.parity == wanted.parity
            && kept.stopBits == wanted.stopBits;
    }

    // Only a data byte counts: commands that arrive are handled and dropped.
    bool dataWaiting() override
    {
        if (!holdsInput())
            pump();
        return holdsInput();
    }

    bool readByte(unsigned char& byte) override { return dataWaiting() && takeHeld(byte); }

    void writeByte(unsigned char byte) override
    {
        std::string wire;
        TelnetCodec::escape(byte, wire);
        socket_.sendData(wire);
    }

private:
    std::string decode(const unsigned char* bytes, size_t count, std::string& reply) override
    {
        std::string data;
        codec_.receive(bytes, count, data, reply);
        if (codec_.binaryRefused() && !binaryTold_) {
            binaryTold_ = true;
            warn("the server refused binary mode; a NUL that follows a carriage return is dropped");
        }
        return data;
    }

    // Takes what arrived, without waiting.
    void pump()
    {
        endIfClosedAndEmpty();
        if (!holdsInput()) {
            held_.clear();
            next_ = 0;
        }
        unsigned char buffer[512];
        size_t n = socket_.receive(buffer, sizeof buffer);
        if (n == 0)
            return;
        std::string reply;
        hold(buffer, n, reply); // first: the answer may find the server gone
        if (!reply.empty())
            socket_.sendAnswers(reply);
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
        fprintf(stderr, "COM%d (%s): warning: %s\n", com_.number, shownText(com_.standsFor.c_str()).c_str(), what);
        return true;
    }

    TelnetCodec codec_;
    bool binaryTold_ = false;
};

} // namespace

LineTransport* makeRfc2217Line(ComPort& com)
{
    return new Rfc2217Line(com);
}
