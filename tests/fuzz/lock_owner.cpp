// A lock file's content, whatever another user wrote there: the owner read
// from it is a process number that can exist, or 0 (stale).
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "platform/linux/lines/tty/lock_owner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    size_t n = size < lockFileMaxBytes ? size : lockFileMaxBytes;
    long owner = lockOwnerFrom((const char*)bytes, n);
    if (owner < 0 || owner > 4194304)
        abort();
    return 0;
}
