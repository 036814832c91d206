#include "platform/common/lines/net/line_codec.h"
#include "platform/common/lines/net/telnet_codec.h"

namespace {

// How long the server may take to agree to the option or to answer the
// settings before we go on without its word.
const long long answerTimeoutNs = 3 * 1000000000LL;

class Rfc2217Codec : public LineCodec {
public:
    explicit Rfc2217Codec(CodecLink& link) : link_(link) {}

    std::string opening() override { return telnet_.opening(); }

    bool setUp(const LineParams& wanted, LineParams& kept) override
    {
        if (!link_.awaitServer([&] { return telnet_.comPortSettled(); }, answerTimeoutNs))
            return warn("the server did not take up the COM port option; the line keeps its settings");
        if (!telnet_.comPortAgreed())
            return warn("the server refuses to set the line (no COM port option); it keeps its settings");
        link_.sendRequest(telnet_.setLine(wanted));
        if (!link_.awaitServer([&] { return telnet_.lineAnswered(); }, answerTimeoutNs))
            return warn("the server did not confirm the line settings");
        kept = telnet_.taken();
        return kept.baud == wanted.baud && kept.dataBits == wanted.dataBits && kept.parity == wanted.parity
            && kept.stopBits == wanted.stopBits;
    }

    // Commands that arrive are handled and dropped: only data bytes go on.
    void decode(const unsigned char* bytes, size_t count, std::string& data, std::string& reply) override
    {
        telnet_.receive(bytes, count, data, reply);
        if (telnet_.binaryRefused() && !binaryTold_) {
            binaryTold_ = true;
            warn("the server refused binary mode; a NUL that follows a carriage return is dropped");
        }
    }

    void encode(unsigned char byte, std::string& wire) override { TelnetCodec::escape(byte, wire); }

private:
    bool warn(const char* what)
    {
        link_.warn(what);
        return true;
    }

    CodecLink& link_;
    TelnetCodec telnet_;
    bool binaryTold_ = false;
};

} // namespace

LineCodec* makeRfc2217Codec(CodecLink& link)
{
    return new Rfc2217Codec(link);
}
