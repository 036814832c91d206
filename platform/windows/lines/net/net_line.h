#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "platform/common/lines/net/held_input.h"
#include "platform/common/lines/net/line_codec.h"
#include "platform/windows/lines/line_transport.h"
#include "platform/windows/lines/net/connector.h"

// A port's line on the network: a connection (the connector, a byte stream)
// with a codec riding on it, and the data bytes taken off the wire but not
// yet read. What comes is taken a bounded amount at a time and held up to
// 4 KB for the program, past that dropped with one warning.
class NetLine : public LineTransport, private CodecLink {
public:
    NetLine(ComPort& com, Connector* connector, LineCodec* (*makeCodec)(CodecLink&));

    bool isOpen() const override { return connector_->isOpen(); }
    void open() override;
    bool setUp(const LineParams& wanted, LineParams& kept) override { return codec_->setUp(wanted, kept); }

    bool dataWaiting() override;
    bool readByte(unsigned char& byte) override;
    void writeByte(unsigned char byte) override;

    // The data bytes have gone; answers to the server's negotiation may
    // still wait (a server that asks and reads nothing) without holding the
    // program's line.
    bool outputDrained() override
    {
        connector_->flush(false);
        return connector_->dataGone();
    }
    bool confirmsOutput() const override { return true; }
    long long outputPollNs() const override { return connector_->outputPollNs(); }
    long long attentionDueNs() override { return connector_->attentionDueNs(); }
    Delivery finish() override { return connector_->finish(); }

    HANDLE inputEvent() const override { return connector_->event(); }
    void inputSignalled() override;

private:
    void sendRequest(const std::string& wire) override;
    bool awaitServer(const std::function<bool()>& done, long long timeoutNs) override;
    void warn(const char* what) override;
    // One line on standard error, after the port's name and address.
    void say(const std::string& what);

    void hold(const unsigned char* bytes, size_t count);
    // Once the server has closed, the line is lost when nothing is held.
    void endIfClosedAndEmpty();

    ComPort& com_;
    std::unique_ptr<Connector> connector_;
    std::unique_ptr<LineCodec> codec_;
    HeldInput held_;
};
