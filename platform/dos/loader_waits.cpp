// On a PC the keyboard never ends and nothing bounds the loader's waits:
// only a key ends them, as ever. A byte the UART sent has gone: the build
// makes lineDelivered() the constant 1, and with nothing given to judge the
// board by, boardVerdictFailed() the constant 0 (CMakeLists.txt).
#include "platform/loader_waits.h"

void loaderStarts(const char*) {}

void promptWaitBegins() {}

void terminalStepBegins() {}

void boardByteCame() {}

int waitRanOut()
{
    return 0;
}
