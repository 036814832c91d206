#pragma once
#include <string>

#include "sim/common/option_cursor.h"

// The options of a board's line, the same for both boards.
struct LineOptions {
    std::string linkFile;
    std::string logFile;
    bool tcp = false;
    std::string tcpHost;
    int tcpPort = 0;
    int connectTimeoutMs = 10000;
};

// True for the line options: --link, --log, --tcp and --connect-timeout,
// each with a value.
bool isLineOption(const std::string& name);
// Takes the value of the line option `args` is on into `options`; false
// with `error` filled.
bool takeLineOption(sim::OptionCursor& args, LineOptions& options, std::string& error);

// What a board's command line comes to.
enum class OptionsOutcome { run, help, version, error };
