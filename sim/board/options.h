#pragma once
#include <string>

#include "sim/board/monitor.h"

struct Options {
    board::MonitorSettings monitor;
    std::string linkFile;
    std::string logFile;
    bool tcp = false;
    std::string tcpHost;
    int tcpPort = 0;
    int connectTimeoutMs = 10000;
    bool quitAfterRun = false;
    bool stdinQuit = false;
    bool quiet = false;
};

enum class OptionsOutcome { run, help, version, error };

OptionsOutcome parseOptions(int argc, char** argv, Options& options, std::string& error);
extern const char* const helpText;
