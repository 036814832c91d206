#include "platform/linux/ports/com_table.h"
#include "platform/pc.h"

unsigned short biosComBase(int index)
{
    ComPort* com = comByPort(index);
    return com ? com->base : 0;
}
