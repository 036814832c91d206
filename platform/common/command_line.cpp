#include "platform/common/command_line.h"

#include <stdio.h>
#include <string.h>

#include "platform/common/program_texts.h"

int answerCommandLine(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printProgramHelp(stdout);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%s (%s) %s\n", programName(), packageName(), packageVersion());
        return fflush(stdout) == 0 ? 0 : 1;
    }
    fprintf(stderr, "%s: takes no arguments (got \"%s\"); its settings come from the environment\n"
                    "usage: %s [--help | --version]\n",
        programName(), argv[1], programName());
    return 2;
}
