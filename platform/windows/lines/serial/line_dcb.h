#pragma once
#include <windows.h>

#include "platform/common/lines/line_params.h"

// The line's speed and framing in `dcb`, with no flow control of any kind
// and the modem lines ignored; the rest of `dcb` is kept.
void applyLineParams(const LineParams& line, DCB& dcb);

// What a DCB read back from the driver says of speed and framing.
LineParams lineParamsOf(const DCB& dcb);
