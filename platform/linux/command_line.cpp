// The programs take no arguments. On Linux a user still reaches for --help
// and --version; those two are answered and anything else is refused, all
// before a terminal or a port is touched and without the programs' main
// knowing of it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/linux/program_texts.h"

namespace {

// glibc hands the executable's start-up functions the same argc and argv as
// main. After the descriptor check, before the console is taken.
__attribute__((constructor(102))) void answerCommandLine(int argc, char** argv, char**)
{
    if (argc < 2)
        return;
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printProgramHelp(stdout);
        exit(fflush(stdout) == 0 ? 0 : 1);
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%s (%s) %s\n", programName(), packageName(), packageVersion());
        exit(fflush(stdout) == 0 ? 0 : 1);
    }
    fprintf(stderr, "%s: takes no arguments (got \"%s\"); its settings come from the environment\n"
                    "usage: %s [--help | --version]\n",
        programName(), argv[1], programName());
    exit(2);
}

} // namespace
