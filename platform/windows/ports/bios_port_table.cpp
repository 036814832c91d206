#include "platform/pc.h"
#include "platform/windows/ports/com_table.h"

unsigned short biosComBase(int index)
{
    ComPort* com = comByPort(index);
    return com ? com->base : 0;
}
