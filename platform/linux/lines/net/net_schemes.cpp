// Which network line a port's setting names: its scheme names a connector
// (how the byte stream reaches the server) and a codec (how the data bytes
// ride on it). A scheme is the same whatever its case (TCP:// is tcp://).
#include <string.h>
#include <strings.h>

#include "platform/common/lines/net/line_codec.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/lines/net/connector.h"
#include "platform/linux/lines/net/net_line.h"

namespace {

struct NetScheme {
    const char* prefix;
    Connector* (*connector)(const ComPort&);
    LineCodec* (*codec)(CodecLink&);
};

const NetScheme schemes[] = {
    {"tcp://", makeTcpConnector, makeRawCodec},
    {"rfc2217://", makeTcpConnector, makeRfc2217Codec},
    {"unix://", makeUnixConnector, makeRawCodec},
};

const NetScheme* schemeOf(const char* setting)
{
    for (const NetScheme& scheme : schemes)
        if (strncasecmp(setting, scheme.prefix, strlen(scheme.prefix)) == 0)
            return &scheme;
    return 0;
}

} // namespace

bool namesNetLine(const char* setting)
{
    return schemeOf(setting) != 0;
}

LineTransport* makeNetLine(ComPort& com)
{
    const NetScheme* scheme = schemeOf(com.standsFor.c_str());
    return scheme ? new NetLine(com, scheme->connector(com), scheme->codec) : 0;
}
