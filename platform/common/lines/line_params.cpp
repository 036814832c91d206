#include "platform/common/lines/line_params.h"

LineParams decodeLineParams(unsigned char b)
{
    static const unsigned speeds[8] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
    static const char parities[4] = {'N', 'O', 'N', 'E'};
    LineParams line;
    line.baud = speeds[b >> 5];
    line.parity = parities[(b >> 3) & 3];
    line.stopBits = (b & 0x04) ? 2 : 1;
    line.dataBits = 5 + (b & 0x03);
    return line;
}

unsigned bitsPerCharacter(const LineParams& line)
{
    return 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits;
}

long long characterTimeNs(const LineParams& line)
{
    return bitsPerCharacter(line) * 1000000000LL / line.baud;
}

long long lineBusyAfterByteNs(const LineParams& line, long long busyUntilNs, long long nowNs)
{
    long long start = busyUntilNs > nowNs ? busyUntilNs : nowNs;
    return start + characterTimeNs(line);
}
