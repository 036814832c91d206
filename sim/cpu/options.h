#pragma once
#include <string>

#include "sim/board/board_options.h"
#include "sim/cpu/simulator.h"

struct Options : BoardOptions {
    SimulatorSettings cpu;
};

// `defaultFirmware`: the monitor the build made.
OptionsOutcome parseOptions(int argc, char** argv, const std::string& defaultFirmware, Options& options,
    std::string& error);
extern const char* const helpText;
