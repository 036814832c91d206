// Which network line a port's setting names: its scheme names a connector
// (how the byte stream reaches the server) and a codec (how the data bytes
// ride on it).
#include <string.h>

#include "platform/common/lines/net/line_codec.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/lines/net/connector.h"
#include "platform/windows/lines/net/net_line.h"

namespace {

struct NetScheme {
    const char* prefix;
    Connector* (*connector)(ComPort&);
    LineCodec* (*codec)(CodecLink&);
};

const NetScheme schemes[] = {
    {"tcp://", makeTcpConnector, makeRawCodec},
    {"rfc2217://", makeTcpConnector, makeRfc2217Codec},
};

const NetScheme* schemeOf(const std::string& setting)
{
    for (const NetScheme& scheme : schemes)
        if (setting.compare(0, strlen(scheme.prefix), scheme.prefix) == 0)
            return &scheme;
    return 0;
}

} // namespace

bool namesNetLine(const std::string& setting)
{
    return schemeOf(setting) != 0;
}

LineTransport* makeNetLine(ComPort& com)
{
    const NetScheme* scheme = schemeOf(com.standsFor);
    return scheme ? new NetLine(com, scheme->connector(com), scheme->codec) : 0;
}
