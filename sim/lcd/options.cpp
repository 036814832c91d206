#include "sim/lcd/options.h"

#include <cstdlib>

namespace lcdsim {

const char* const usageText =
    "usage: lcdsim [options]\n"
    "\n"
    "A character display (HD44780-type controller) behind a serial line: the\n"
    "byte 0xFE means that the next byte is an instruction for the controller,\n"
    "every other byte is a character written at the cursor. Without --tcp it\n"
    "makes a pty of its own and prints \"display line: /dev/pts/N\"; a program\n"
    "that opens that path talks to the display.\n"
    "\n"
    "options:\n"
    "  --size COLSxROWS  glass size: 16x2 (default), 20x4, 16x1; any width\n"
    "                    up to 40 with 2 rows, 20 with 4, 80 with 1\n"
    "  --link FILE       write the pty's path to FILE (written whole, under a\n"
    "                    temporary name first; removed again at the end)\n"
    "  --tcp HOST:PORT   take the bytes from a TCP server (an emulated PC's\n"
    "                    serial port) instead of a pty; tries to connect for\n"
    "                    10 s and ends when the server closes the connection\n"
    "  --state FILE      after every byte, write the state to FILE (replaced\n"
    "                    whole): visible lines, cursor, address counter, modes,\n"
    "                    display shift, DDRAM, CGRAM, bytes received\n"
    "  --log FILE        write every byte received as \"<usec> <hex byte>\",\n"
    "                    the arrival time in microseconds on the monotonic clock\n"
    "  --no-draw         do not draw the display on this terminal\n"
    "  --help            show this text\n"
    "\n"
    "Ends on SIGINT (Ctrl-C) or SIGTERM with status 0.\n";

namespace {

bool splitHostPort(const std::string& text, std::string& host, int& port)
{
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long value = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || value < 1 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if ((arg == "--help" || arg == "--no-draw") && hasValue) {
            error = arg + " takes no value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--no-draw") {
            options.draw = false;
        } else if (arg == "--size") {
            if (!takeValue())
                return false;
            auto g = lcd::parseGeometry(value);
            if (!g) {
                error = "--size " + value + ": not a size such as 16x2 or 20x4";
                return false;
            }
            options.geometry = *g;
        } else if (arg == "--link") {
            if (!takeValue())
                return false;
            options.linkFile = value;
        } else if (arg == "--tcp") {
            if (!takeValue())
                return false;
            if (!splitHostPort(value, options.tcpHost, options.tcpPort)) {
                error = "--tcp " + value + ": expected HOST:PORT";
                return false;
            }
        } else if (arg == "--state") {
            if (!takeValue())
                return false;
            options.stateFile = value;
        } else if (arg == "--log") {
            if (!takeValue())
                return false;
            options.logFile = value;
        } else {
            error = "unknown option " + arg;
            return false;
        }
        if (value.empty() && hasValue) {
            error = arg + " needs a value";
            return false;
        }
    }
    if (!options.tcpHost.empty() && !options.linkFile.empty()) {
        error = "--link names a pty; there is none with --tcp";
        return false;
    }
    return true;
}

} // namespace lcdsim
