#include "sim/board/board_options.h"

#include "sim/common/option_values.h"

namespace {

bool isFlag(const std::string& name) { return name == "--stdin-quit" || name == "--quiet" || name == "--background"; }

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
        else if (arg == "--background")
            options.background = true;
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

bool boardOptionsAgree(const BoardOptions& options, std::string& error)
{
    // In the background standard input is /dev/null: it would end at once.
    if (options.background && options.stdinQuit) {
        error = "--background and --stdin-quit do not go together (in the background standard input is /dev/null)";
        return false;
    }
    return true;
}
