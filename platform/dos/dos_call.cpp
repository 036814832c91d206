#include "platform/dos/dos_call.h"

bool dosCall(DosRegisters& r)
{
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
                 :
                 : "memory");
    return !failed;
}
