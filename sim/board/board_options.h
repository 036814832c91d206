#pragma once
#include <string>

#include "sim/common/option_cursor.h"

// The options both boards take: their line, the log, and how they end and
// talk.
struct BoardOptions {
    std::string linkFile;
    std::string logFile;
    bool tcp = false;
    std::string tcpHost;
    int tcpPort = 0;
    int connectTimeoutMs = 10000;
    bool stdinQuit = false;
    bool quiet = false;
    bool background = false;
};

// True for the options both boards take: --link, --log, --tcp and
// --connect-timeout with a value, --stdin-quit, --quiet and --background
// without.
bool isBoardOption(const std::string& name);
// Takes the option `args` is on into `options`; false with `error` filled.
bool takeBoardOption(sim::OptionCursor& args, BoardOptions& options, std::string& error);

// What the options both boards take allow together; false with `error`
// filled. For after all options are taken.
bool boardOptionsAgree(const BoardOptions& options, std::string& error);

// What a board's command line comes to.
enum class OptionsOutcome { run, help, version, error };
