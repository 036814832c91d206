#pragma once
#include "platform/common/line_kept.h"
#include "platform/common/line_params.h"

// The BIOS serial initialise (INT 14h AH=00h) for a port that is there:
// its line opened (the backend's `comOpen(Com&)`), the line parameter byte
// made its speed and framing, whatever kind of line it is, and a line that
// keeps settings of its own warned of, `shown` naming its device.
template <class Com>
void comLineInit(Com& com, unsigned char param, const char* shown)
{
    comOpen(com);
    LineParams line = decodeLineParams(param);
    com.line = line;
    LineParams kept = line;
    if (!com.transport->setUp(line, kept))
        warnLineKept(com.number, shown, line, kept);
}
