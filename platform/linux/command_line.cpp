// The command line, the Linux way: -p PORT for what COM1 names, the
// loader's FILE for d:\file.hex and its two waits; --help, --version and
// --list answer, anything else is refused. All before a terminal or a port
// is touched, and without the programs' main knowing of it: to them the
// arguments are settings, as the environment's are.
#include <stdio.h>
#include <stdlib.h>

#include "platform/common/command_line_answer.h"
#include "platform/linux/dos_path_stand_in.h"
#include "platform/linux/loader_bounds.h"
#include "platform/linux/program_texts.h"
#include "platform/linux/serial_list.h"

namespace {

[[noreturn]] void endAnswered()
{
    exit(fflush(stdout) == 0 ? 0 : 1);
}

// glibc hands the executable's start-up functions the same argc and argv as
// main. After the descriptor check, before the console is taken.
__attribute__((constructor(102))) void answerCommandLine(int argc, char** argv, char**)
{
    CommandLineAnswer answer = readCommandLine(argc, argv, programIsLoader());
    // An argument wins over the environment.
    if (answer.port)
        setenv("COM1", answer.port, 1);
    switch (answer.action) {
    case CommandAction::help:
        printProgramHelp(stdout);
        endAnswered();
    case CommandAction::version:
        printf("%s (%s) %s\n", programName(), packageName(), packageVersion());
        endAnswered();
    case CommandAction::list:
        printSerialList(stdout);
        endAnswered();
    case CommandAction::refuse:
        fprintf(stderr, "%s: %s\n", programName(), answer.refusal.c_str());
        printUsage(stderr, programName(), programIsLoader());
        exit(2);
    case CommandAction::run:
        break;
    }
    if (answer.file)
        setDosPathStandIn("d:\\file.hex", answer.file);
    if (answer.promptWaitMs > 0)
        setPromptWait(answer.promptWaitMs);
    if (answer.quietEndMs > 0)
        setQuietEnd(answer.quietEndMs);
}

} // namespace
