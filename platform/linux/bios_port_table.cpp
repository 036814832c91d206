#include "platform/pc.h"
#include "platform/linux/com_devices.h"

unsigned short biosComBase(int index)
{
    ComDevice* com = comByPort(index);
    return com ? com->base : 0;
}
