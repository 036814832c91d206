#include "platform/common/startup/command_line.h"

#include <stdio.h>

#include "platform/common/startup/program_texts.h"
#include "platform/common/startup/target_texts.h"

int answerCommandLine(int argc, char** argv, CommandLineAnswer& answer)
{
    answer = readCommandLine(argc, argv, programIsLoader(), targetTexts().helpConvention);
    switch (answer.action) {
    case CommandAction::help:
        printProgramHelp(stdout);
        return fflush(stdout) == 0 ? 0 : 1;
    case CommandAction::version:
        printf("%s (%s) %s\n", programName(), packageName(), packageVersion());
        return fflush(stdout) == 0 ? 0 : 1;
    case CommandAction::refuse:
        fprintf(stderr, "%s: %s\n", programName(), answer.refusal.c_str());
        printUsage(stderr, programName(), programIsLoader(), targetTexts().helpConvention);
        return 2;
    case CommandAction::list:
    case CommandAction::run:
        break;
    }
    return -1;
}
