#include "sim/board/board_options.h"

#include "sim/common/option_values.h"

namespace {

bool isFlag(const std::string& name) { return name == "--stdin-quit" || name == "--quiet"; }

} // namespace

bool isBoardOption(const std::string& name)
{
    return isFlag(name) || name == "--link" || name == "--log" || name == "--tcp" || name == "--connect-timeout";
}

bool takeBoardOption(sim::OptionCursor& args, BoardOptions& options, std::string& error)
{
    const std::string& arg = args.name();
    if (isFlag(arg)) {
        if (args.hasInlineValue()) {
            error = arg + " takes no value";
            return false;
        }
        if (arg == "--quiet")
            options.quiet = true;
        else
            options.stdinQuit = true;
        return true;
    }
    if (!args.takeValue(error))
        return false;
    const std::string& value = args.value();
    if (arg == "--link")
        options.linkFile = value;
    else if (arg == "--log")
        options.logFile = value;
    else if (arg == "--tcp") {
        if (!sim::parseHostPort(value, options.tcpHost, options.tcpPort)) {
            error = "bad value for --tcp: " + value + " (HOST:PORT)";
            return false;
        }
        options.tcp = true;
    } else {
        int seconds = 0;
        if (!sim::parseNumber(value, 0, 3600, seconds)) {
            error = "bad value for --connect-timeout: " + value + " (seconds)";
            return false;
        }
        options.connectTimeoutMs = seconds * 1000;
    }
    return true;
}
