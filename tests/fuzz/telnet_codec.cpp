// The telnet codec: whatever a server sends, cut into reads of any sizes,
// decodes as when it came whole, and the answers never outgrow what came
// in (no server can make the client send more than it received).
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/common/lines/net/telnet_codec.h"
#include "tests/fuzz/check.h"

namespace {

struct Decoded {
    std::string data, reply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the cuts and whether the line is being set up.
    unsigned seed = bytes[0];
    bytes++;
    size--;

    TelnetCodec whole;
    whole.opening();
    if (seed & 1)
        whole.setLine(decodeLineParams(0xE3));
    Decoded once;
    whole.receive(bytes, size, once.data, once.reply);
    check(once.reply.size() <= size);
    check(once.data.size() <= size);

    TelnetCodec pieces;
    pieces.opening();
    if (seed & 1)
        pieces.setLine(decodeLineParams(0xE3));
    Decoded cut;
    size_t at = 0, step = (seed >> 1) + 1;
    while (at < size) {
        size_t n = step < size - at ? step : size - at;
        pieces.receive(bytes + at, n, cut.data, cut.reply);
        at += n;
        check(cut.reply.size() <= at); // a command's answer comes with its last byte
        step = step * 7 % 13 + 1; // uneven pieces
    }
    check(cut.data == once.data);
    check(cut.reply == once.reply);
    check(pieces.comPortSettled() == whole.comPortSettled());
    check(pieces.comPortAgreed() == whole.comPortAgreed());
    check(pieces.lineAnswered() == whole.lineAnswered());
    check(pieces.binaryRefused() == whole.binaryRefused());
    return 0;
}
