#pragma once
#include "platform/common/startup/command_line_answer.h"

// Answers --help and --version and refuses what it cannot take, on standard
// output and standard error. Returns the status to end with once it has
// answered, or -1 when it is the backend's turn: `answer` then holds what
// the arguments set (to be applied over the environment's settings), or
// asks for --list, which only a backend can answer.
int answerCommandLine(int argc, char** argv, CommandLineAnswer& answer);
