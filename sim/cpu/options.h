#pragma once
#include <string>

#include "sim/cpu/simulator.h"

struct Options {
    SimulatorSettings cpu;
    std::string linkFile;
    std::string logFile;
    bool tcp = false;
    std::string tcpHost;
    int tcpPort = 0;
    int connectTimeoutMs = 10000;
    bool stdinQuit = false;
    bool quiet = false;
};

enum class OptionsOutcome { run, help, version, error };

// `defaultFirmware`: the monitor the build made.
OptionsOutcome parseOptions(int argc, char** argv, const std::string& defaultFirmware, Options& options,
    std::string& error);
extern const char* const helpText;
