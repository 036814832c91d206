// To the programs, whose main knows nothing of it, the arguments are
// settings as the environment's are, and an argument wins.
#include "platform/windows/startup/command_line.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "platform/common/startup/command_line.h"
#include "platform/common/startup/argument_settings.h"
#include "platform/common/ports/com_table_rules.h"
#include "platform/windows/ports/serial_list.h"

void answerTheCommandLine()
{
    // The C runtime has split the command line before any constructor runs.
    CommandLineAnswer answer;
    int status = answerCommandLine(__argc, __argv, answer);
    if (status >= 0)
        exit(status);
    if (answer.port) {
        SetEnvironmentVariableA("COM1", answer.port);
        comSettingGivenBy(0, "-p");
    }
    if (answer.action == CommandAction::list) {
        printSerialList(stdout);
        exit(fflush(stdout) == 0 ? 0 : 1);
    }
    applyArgumentSettings(answer);
}
