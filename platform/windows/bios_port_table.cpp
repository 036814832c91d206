#include "platform/pc.h"
#include "platform/windows/com_ports.h"

unsigned short biosComBase(int index)
{
    ComPort* com = comByPort(index);
    return com ? com->base : 0;
}
