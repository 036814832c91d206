#include "sim/board/options.h"

#include <cstdlib>
#include <cstring>

#include "sim/board/byte_text.h"

const char* const helpText = R"help(usage: boardsim [options]

A simulated microcontroller board with a small monitor, for the far end of
the serial line when there is no hardware. It makes its own pty pair and
prints the line's path ("board line: /dev/pts/N") on standard output; what
it receives and does is told on standard error.

On the line: a banner and the prompt "=" at start, on each bare CR, and
again when the far end flushes its input before a load has begun. Then
Intel HEX records (LF or CR LF line ends), each checked, bad ones reported
at once ("bad record N (checksum)"), after the end-of-file record a summary
("loaded N bytes in M records, K errors") and the command prompt ":".
"/2000" and CR is echoed and runs the program at 2000: its loaded bytes
are dumped, and "end of run" ends the run, without a new prompt. No text
of the board holds ':' or '=' except its prompts, since the loader answers
every ':' it sees.

options:
  --link FILE         also write the line's path to FILE (renamed into place
                      when complete, removed when the board ends)
  --tcp HOST:PORT     connect to a TCP server (an emulated PC's serial port)
                      instead of making a pty; loopback addresses only
  --connect-timeout S keep trying to connect for S seconds (default 10)
  --banner TEXT       bytes sent before "="; \r \n \t \\ and \xHH allowed
                      (default "\r\nsimulated board, monitor ready\r\n")
  --no-prompt         never send "=" (the banner still goes)
  --no-command-prompt never send ":"
  --send-after-load HEX
                      raw bytes sent after a load's summary, before ":",
                      as hex pairs: 3a3aff sends two ':' and 0xFF
  --prompt-repeats N  after an unknown command send ":" again at most N
                      times in a row (default 3)
  --log FILE          every received byte, one per line: "<usec> <hex byte>",
                      time in microseconds on the monotonic clock; lines
                      starting with '#' are remarks (line settings when the
                      far end changes them)
  --quit-after-run    end after the first run, once its output was taken
  --stdin-quit        end when standard input reaches its end
  --quiet             tell nothing on standard error
  --help              this text

The line's speed does not matter to the board; it reports the settings the
far end makes on stderr and in the log. It ends on SIGINT, SIGTERM, SIGHUP,
or when a TCP peer closes the connection.
)help";

namespace {

bool number(const std::string& text, int low, int high, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    out = int(value);
    return true;
}

bool hostAndPort(const std::string& text, Options& options)
{
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    options.tcpHost = text.substr(0, colon);
    if (options.tcpHost.size() > 2 && options.tcpHost.front() == '[' && options.tcpHost.back() == ']')
        options.tcpHost = options.tcpHost.substr(1, options.tcpHost.size() - 2);
    return number(text.substr(colon + 1), 1, 65535, options.tcpPort);
}

} // namespace

OptionsOutcome parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            inlineValue = true;
        }
        auto takeValue = [&]() {
            if (inlineValue)
                return true;
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto bad = [&](const char* what) {
            error = "bad value for " + arg + ": " + value + " (" + what + ")";
            return OptionsOutcome::error;
        };

        if (arg == "--help" || arg == "-h")
            return OptionsOutcome::help;
        if (arg == "--no-prompt")
            options.monitor.loadPrompt = false;
        else if (arg == "--no-command-prompt")
            options.monitor.commandPrompt = false;
        else if (arg == "--quit-after-run")
            options.quitAfterRun = true;
        else if (arg == "--stdin-quit")
            options.stdinQuit = true;
        else if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--link" || arg == "--log" || arg == "--tcp" || arg == "--banner"
            || arg == "--send-after-load" || arg == "--prompt-repeats" || arg == "--connect-timeout") {
            if (!takeValue())
                return OptionsOutcome::error;
            if (arg == "--link")
                options.linkFile = value;
            else if (arg == "--log")
                options.logFile = value;
            else if (arg == "--tcp") {
                if (!hostAndPort(value, options))
                    return bad("HOST:PORT");
                options.tcp = true;
            } else if (arg == "--banner") {
                auto bytes = board::unescape(value);
                if (!bytes)
                    return bad("broken escape");
                options.monitor.banner = *bytes;
            } else if (arg == "--send-after-load") {
                auto bytes = board::bytesFromHex(value);
                if (!bytes)
                    return bad("pairs of hex digits");
                options.monitor.afterLoad = *bytes;
            } else if (arg == "--prompt-repeats") {
                if (!number(value, 0, 1000000, options.monitor.promptRepeats))
                    return bad("a count");
            } else {
                int seconds = 0;
                if (!number(value, 0, 3600, seconds))
                    return bad("seconds");
                options.connectTimeoutMs = seconds * 1000;
            }
        } else {
            error = "unknown option " + std::string(argv[i]) + " (see --help)";
            return OptionsOutcome::error;
        }
        if (inlineValue && (arg == "--no-prompt" || arg == "--no-command-prompt" || arg == "--quit-after-run"
                               || arg == "--stdin-quit" || arg == "--quiet")) {
            error = arg + " takes no value";
            return OptionsOutcome::error;
        }
    }
    return OptionsOutcome::run;
}
