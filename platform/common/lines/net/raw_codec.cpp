#include "platform/common/lines/net/line_codec.h"

namespace {

class RawCodec : public LineCodec {
public:
    std::string opening() override { return std::string(); }
    bool setUp(const LineParams&, LineParams&) override { return true; }
    void decode(const unsigned char* bytes, size_t count, std::string& data, std::string&) override
    {
        data.append((const char*)bytes, count);
    }
    void encode(unsigned char byte, std::string& wire) override { wire += char(byte); }
};

} // namespace

LineCodec* makeRawCodec(CodecLink&)
{
    return new RawCodec;
}
