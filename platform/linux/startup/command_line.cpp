// The command line is answered before a terminal or a port is touched and
// without the programs' main knowing of it: to them the arguments are
// settings, as the environment's are, and an argument wins.
#include <stdio.h>
#include <stdlib.h>

#include "platform/common/startup/command_line.h"
#include "platform/common/startup/argument_settings.h"
#include "platform/common/ports/com_table_rules.h"
#include "platform/linux/ports/serial_list.h"

namespace {

// glibc hands the executable's start-up functions the same argc and argv as
// main. After the descriptor check, before the console is taken.
__attribute__((constructor(102))) void answerAtStart(int argc, char** argv, char**)
{
    CommandLineAnswer answer;
    int status = answerCommandLine(argc, argv, answer);
    if (status >= 0)
        exit(status);
    if (answer.port) {
        setenv("COM1", answer.port, 1);
        comSettingGivenBy(0, "-p");
    }
    if (answer.action == CommandAction::list) {
        printSerialList(stdout);
        exit(fflush(stdout) == 0 ? 0 : 1);
    }
    applyArgumentSettings(answer);
}

} // namespace
