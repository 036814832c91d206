/*
 * Turns the command line into an Options, one argument at a time, and holds the usage text that
 * goes with it. Each branch checks and stores its own value. What depends on two options together
 * is checked after the loop, so their order on the command line does not matter. The first problem
 * ends the parsing with a message, and `options` may be partly filled by then.
 */
#include "sim/lcd/options.h"

#include "sim/common/option_cursor.h"
#include "sim/common/option_values.h"

namespace lcdsim {

// Written out by hand, so a new branch in parseOptions needs its lines here as well. The program
// prints it on standard output for --help and on standard error after a parse error.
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
    "                    serial port) instead of a pty; loopback addresses\n"
    "                    only; tries to connect for 10 s and ends when the\n"
    "                    server closes the connection\n"
    "  --state FILE      at start and after every byte, write the state to FILE\n"
    "                    (replaced whole): visible lines, cursor, address\n"
    "                    counter, modes, display shift, DDRAM, CGRAM, bytes\n"
    "                    received; a FILE that cannot be written ends it at once\n"
    "  --log FILE        write every byte received as \"<usec> <hex byte>\",\n"
    "                    the arrival time in microseconds on the monotonic clock\n"
    "  --no-draw         do not draw the display on this terminal\n"
    "  --help            show this text\n"
    "  --version         the name, package and version\n"
    "\n"
    "Ends on SIGINT (Ctrl-C), SIGTERM or SIGHUP with status 0.\n";

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    sim::OptionCursor args(argc, argv);
    while (args.next()) {
        const std::string& arg = args.name();
        // Catches forms such as "--help=yes" before the branches below, which would otherwise set
        // the flag and drop the value.
        if ((arg == "--help" || arg == "--version" || arg == "--no-draw") && args.hasInlineValue()) {
            error = arg + " takes no value";
            return false;
        }
        // Parsing goes on after --help and --version, so "--help --bogus" still ends with the
        // error for the unknown option.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--no-draw") {
            options.draw = false;
        } else if (arg == "--size") {
            if (!args.takeValue(error))
                return false;
            // The whole size is checked here, so the rest of the program can rely on 1, 2 or 4
            // rows that fit the controller's memory. A repeated --size replaces the earlier one.
            auto g = lcd::parseGeometry(args.value());
            if (!g) {
                error = "--size " + args.value() + ": not a size such as 16x2 or 20x4";
                return false;
            }
            options.geometry = *g;
        } else if (arg == "--link") {
            if (!args.takeValue(error))
                return false;
            options.linkFile = args.value();
        } else if (arg == "--tcp") {
            if (!args.takeValue(error))
                return false;
            if (!sim::parseHostPort(args.value(), options.tcpHost, options.tcpPort)) {
                error = "--tcp " + args.value() + ": expected HOST:PORT";
                return false;
            }
        } else if (arg == "--state") {
            if (!args.takeValue(error))
                return false;
            options.stateFile = args.value();
        } else if (arg == "--log") {
            if (!args.takeValue(error))
                return false;
            options.logFile = args.value();
        } else {
            error = "unknown option " + arg;
            return false;
        }
        // Refuses "--link=" and the like. An empty string in Options means that the option was not
        // given, so without this check such an argument would be dropped in silence.
        if (args.value().empty() && args.hasInlineValue()) {
            error = arg + " needs a value";
            return false;
        }
    }
    // tcpHost is what selects TCP, and with it there is no pty path to write to a link file.
    if (!options.tcpHost.empty() && !options.linkFile.empty()) {
        error = "--link names a pty; there is none with --tcp";
        return false;
    }
    return true;
}

} // namespace lcdsim
