#include "platform/dos/far_memory.h"
#include "platform/pc.h"

// The BIOS keeps the serial ports' base addresses as four words at 0040:0000.
unsigned short biosComBase(int index)
{
    return peekFarWord(biosDataSegment, (unsigned short)(index * 2));
}
