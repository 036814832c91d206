#include "platform/common/lines/line_kept.h"

#include <stdio.h>

#include "platform/common/console/shown_text.h"

namespace {

void describe(const LineParams& line, char* out, size_t size)
{
    snprintf(out, size, "%u baud %d%c%d", line.baud, line.dataBits, line.parity, line.stopBits);
}

} // namespace

void warnLineKept(int number, const char* name, const LineParams& wanted, const LineParams& kept)
{
    char wantedText[32], keptText[32];
    describe(wanted, wantedText, sizeof wantedText);
    describe(kept, keptText, sizeof keptText);
    fprintf(stderr, "COM%d (%s): warning: the device keeps %s instead of %s\n", number, shownText(name).c_str(),
        keptText, wantedText);
}
