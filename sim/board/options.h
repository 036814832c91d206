#pragma once
#include <string>

#include "sim/board/board_options.h"
#include "sim/board/monitor.h"

struct Options {
    board::MonitorSettings monitor;
    LineOptions line;
    bool quitAfterRun = false;
    bool stdinQuit = false;
    bool quiet = false;
};

OptionsOutcome parseOptions(int argc, char** argv, Options& options, std::string& error);
extern const char* const helpText;
