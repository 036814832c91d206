#include "platform/common/ports/com_line_init.h"

#include "platform/common/lines/line_kept.h"

void comLineInit(ComPort& com, unsigned char param)
{
    comOpen(com);
    LineParams line = decodeLineParams(param);
    com.line = line;
    LineParams kept = line;
    if (!com.transport->setUp(line, kept))
        warnLineKept(com.number, com.standsFor.c_str(), line, kept);
}
