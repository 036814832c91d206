// The keyboard's decoder: any bytes, at any times, give key codes a DOS
// program can get (0..255), never hold more than a key's sequence, and
// leave nothing undecided once the input has ended.
#include <stddef.h>
#include <stdint.h>

#include "platform/common/console/key_decoder.h"
#include "platform/common/console/key_sequences.h"
#include "tests/fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // The sequence matcher alone, on what starts with Esc.
    if (size > 0 && bytes[0] == 27) {
        unsigned char scan = 0;
        int n = matchKeySequence(bytes, (int)(size < 64 ? size : 64), &scan);
        check(n >= 0 && n <= (int)size);
    }

    // Pairs of (byte, gap): the gap says how long after the last byte it came.
    KeyDecoder decoder;
    long long now = 1000000000LL;
    int keys = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        now += (long long)bytes[i + 1] * 1000000LL; // 0..255 ms
        if (decoder.roomForByte())
            decoder.add(bytes[i], now);
        decoder.decode(now, false);
        while (decoder.hasKey()) {
            int code = decoder.takeKey();
            check(code >= 0 && code <= 255);
            keys++;
        }
        long long decision = decoder.decisionNs();
        check(decision == -1 || decision >= 0);
    }
    decoder.decode(now + 1000000000LL, true);
    while (decoder.hasKey()) {
        int code = decoder.takeKey();
        check(code >= 0 && code <= 255);
        keys++;
    }
    check(!decoder.holdsBytes());
    check(keys <= (int)size);
    return 0;
}
