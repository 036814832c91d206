#include "sim/board/options.h"

#include "sim/board/byte_text.h"
#include "sim/common/option_cursor.h"
#include "sim/common/option_values.h"

const char* const helpText = R"help(usage: boardsim [options]

A simulated microcontroller board with a small monitor, for the far end of
the serial line when there is no hardware. It makes its own pty pair and
prints the line's path ("board line: /dev/pts/N") on standard output; what
it receives and does is told on standard error.

On the line: a banner and the prompt "=" at start and on each bare CR. It
restarts (banner and "=" again) when the far end sets the line up and then
sends nothing, unless a load is coming in, and on the key r in its own
terminal, its reset button. Then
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
  --background        return once the line is there, its path alone on
                      standard output; the board runs on, silent, until
                      SIGTERM or the end of the session it was started
                      from (its process number is told on standard error)
  --stdin-quit        end when standard input reaches its end
  --quiet             tell nothing on standard error
  --help              this text
  --version           the name, package and version

The line's speed does not matter to the board; it reports the settings the
far end makes on stderr and in the log. It ends on SIGINT, SIGTERM, SIGHUP,
or when a TCP peer closes the connection.
)help";

OptionsOutcome parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    sim::OptionCursor args(argc, argv);
    while (args.next()) {
        const std::string& arg = args.name();
        auto bad = [&](const char* what) {
            error = "bad value for " + arg + ": " + args.value() + " (" + what + ")";
            return OptionsOutcome::error;
        };

        if (arg == "--help" || arg == "-h")
            return OptionsOutcome::help;
        if (arg == "--version")
            return OptionsOutcome::version;
        if (arg == "--no-prompt")
            options.monitor.loadPrompt = false;
        else if (arg == "--no-command-prompt")
            options.monitor.commandPrompt = false;
        else if (arg == "--quit-after-run")
            options.quitAfterRun = true;
        else if (isBoardOption(arg)) {
            if (!takeBoardOption(args, options, error))
                return OptionsOutcome::error;
        } else if (arg == "--banner" || arg == "--send-after-load" || arg == "--prompt-repeats") {
            if (!args.takeValue(error))
                return OptionsOutcome::error;
            const std::string& value = args.value();
            if (arg == "--banner") {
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
                if (!sim::parseNumber(value, 0, 1000000, options.monitor.promptRepeats))
                    return bad("a count");
            }
        } else {
            error = "unknown option " + args.typed() + " (see --help)";
            return OptionsOutcome::error;
        }
        if (args.hasInlineValue() && (arg == "--no-prompt" || arg == "--no-command-prompt" || arg == "--quit-after-run")) {
            error = arg + " takes no value";
            return OptionsOutcome::error;
        }
    }
    if (!boardOptionsAgree(options, error))
        return OptionsOutcome::error;
    return OptionsOutcome::run;
}
