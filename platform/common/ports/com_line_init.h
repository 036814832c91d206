#pragma once
#include "platform/common/ports/com_port.h"

// The BIOS serial initialise (INT 14h AH=00h) for a port that is there:
// its line opened, the line parameter byte made its speed and framing,
// whatever kind of line it is, and a line that keeps settings of its own
// warned of, naming what stands for the port.
void comLineInit(ComPort& com, unsigned char param);
