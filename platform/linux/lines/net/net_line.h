#pragma once
#include <poll.h>
#include <stddef.h>
#include <memory>
#include <string>

#include "platform/common/lines/net/held_input.h"
#include "platform/common/lines/net/line_codec.h"
#include "platform/linux/lines/line_transport.h"
#include "platform/linux/lines/net/connector.h"

// A port's line on the network: a connection (the connector, a byte stream)
// with a codec riding on it, and the data bytes taken off the wire but not
// yet read (decoded along with the commands around them, or left when the
// server closed).
class NetLine : public LineTransport, private CodecLink {
public:
    NetLine(ComPort& com, Connector* connector, LineCodec* (*makeCodec)(CodecLink&));

    // Every end closes each network line without a reset (Connector::finish):
    // a normal one, a lost line elsewhere, and a signal, which allows for
    // that wait in its own bound. At most `untilNs` (-1: the stall bound only).
    static void finishAll(long long untilNs);

    bool isOpen() const override { return connector_->isOpen(); }
    void open() override;
    int pollFd() const override { return connector_->fd(); }
    bool setUp(const LineParams& wanted, LineParams& kept) override { return codec_->setUp(wanted, kept); }

    // Only a data byte counts: what else arrives is handled and dropped.
    bool dataWaiting() override;
    bool readByte(unsigned char& byte) override;
    void writeByte(unsigned char byte) override;

    // Timed by the line model and by the server: a byte has left once it is
    // acknowledged.
    bool outputDrained() override { return connector_->dataTaken(); }
    bool reportsOutputQueue() const override { return true; }
    bool confirmsOutput() const override { return true; }
    long long outputRecheckNs() override { return connector_->dataRecheckNs(); }
    size_t awaitOutputTaken() override { return connector_->settle(-1, true); }
    bool holdsInput() const override { return !held_.empty(); }
    short hangUpEvents() const override { return closed_ ? 0 : POLLRDHUP; }
    void farSideClosed() override;
    void hungUp() override { connector_->hungUp(); }
    short outputEvents() const override { return connector_->holdsOutput() ? POLLOUT : 0; }
    void outputRoom() override
    {
        connector_->flush();
        connector_->checkStall();
    }
    long long outputDeadlineNs() const override { return connector_->stuckDeadlineNs(); }

private:
    void sendRequest(const std::string& wire) override { connector_->sendData(wire); }
    bool awaitServer(const std::function<bool()>& done, long long timeoutNs) override;
    void warn(const char* what) override;
    // One line on standard error, after the port's name and address.
    void say(const std::string& what);

    // Takes what arrived, without waiting.
    void pump();
    // Decodes `bytes` and holds their data bytes for reading (past the
    // bound dropped, with one warning). What must go back to the server is
    // appended to `reply`.
    void hold(const unsigned char* bytes, size_t count, std::string& reply);
    // Once the server has closed, the line is lost when nothing is held.
    void endIfClosedAndEmpty();

    ComPort& com_;
    std::unique_ptr<Connector> connector_;
    std::unique_ptr<LineCodec> codec_;
    bool closed_ = false; // the server has closed; only what is held is left
    HeldInput held_;
};
