/*
 * Extends BoardOptions with the monitor's settings and a quit flag, off by default, for
 * parseOptions to fill.
 */
#pragma once
#include <string>

#include "sim/board/board_options.h"
#include "sim/board/monitor.h"

struct Options : BoardOptions {
    board::MonitorSettings monitor;
    bool quitAfterRun = false;
};

OptionsOutcome parseOptions(int argc, char** argv, Options& options, std::string& error);
extern const char* const helpText;
