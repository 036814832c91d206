// The command line is answered before a terminal or a port is touched and
// without the programs' main knowing of it.
#include <stdlib.h>

#include "platform/common/command_line.h"

namespace {

// glibc hands the executable's start-up functions the same argc and argv as
// main. After the descriptor check, before the console is taken.
__attribute__((constructor(102))) void answerAtStart(int argc, char** argv, char**)
{
    int status = answerCommandLine(argc, argv);
    if (status >= 0)
        exit(status);
}

} // namespace
