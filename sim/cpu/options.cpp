#include "sim/cpu/options.h"

#include "sim/common/option_cursor.h"

const char* const helpText = R"help(usage: cpuboard [options]

A board with a real CPU for the far end of the serial line when there is
no hardware: the 8051 simulator s51 runs the project's own monitor, and
what the monitor loads runs. It makes its own pty pair and prints the
line's path ("board line: /dev/pts/N") on standard output; what it does is
told on standard error.

On the line, from the monitor: a banner and the prompt "=", Intel HEX
records (LF or CR LF line ends) stored from 2000 up, each checked, bad ones
reported at once ("bad record N (checksum)"), after the end-of-file record
a summary ("loaded N bytes in M records, K errors") and the command prompt
":". "/2000" and CR runs the loaded program. The CPU starts again (a fresh
simulator) when the far end sets the line up and then sends nothing for
50 ms, as a real board resets when the port is opened, and on the key r in
the board's own terminal, its reset button.

options:
  --link FILE         also write the line's path to FILE (renamed into place
                      when complete, removed when the board ends)
  --tcp HOST:PORT     connect to a TCP server (an emulated PC's serial port)
                      instead of making a pty; loopback addresses only
  --connect-timeout S keep trying to connect for S seconds (default 10)
  --log FILE          every received byte, one per line: "<usec> <hex byte>",
                      time in microseconds on the monotonic clock; lines
                      starting with '#' are remarks (line settings, resets,
                      "# P1 <usec> <hex>" for each change of port 1)
  --no-flow-control   let the simulated UART take bytes as they come, as a
                      real one does: a busy machine then loses bytes
  --monitor FILE      the monitor firmware (Intel HEX) to run instead of the
                      one the build made
  --simulator PATH    the 8051 simulator (default s51, looked up in PATH)
  --background        return once the line is there, its path alone on
                      standard output; the board runs on, silent, until
                      SIGTERM or the end of the session it was started
                      from (its process number is told on standard error)
  --stdin-quit        end when standard input reaches its end
  --quiet             tell nothing on standard error
  --help              this text
  --version           the name, package and version

The CPU keeps the board's time (11.0592 MHz); while the monitor waits for
a byte the board uses no processor time. In the board's own terminal port
1's pins show as a row of lamps. The simulator ends with the board. The board ends on SIGINT, SIGTERM, SIGHUP, when a TCP peer closes
the connection, or when the simulator ends by itself (exit status 1).
)help";

OptionsOutcome parseOptions(int argc, char** argv, const std::string& defaultFirmware, Options& options,
    std::string& error)
{
    options.cpu.firmware = defaultFirmware;
    sim::OptionCursor args(argc, argv);
    while (args.next()) {
        const std::string& arg = args.name();
        if (arg == "--help" || arg == "-h")
            return OptionsOutcome::help;
        if (arg == "--version")
            return OptionsOutcome::version;
        if (arg == "--no-flow-control") {
            if (args.hasInlineValue()) {
                error = arg + " takes no value";
                return OptionsOutcome::error;
            }
            options.cpu.flowControl = false;
        } else if (isBoardOption(arg)) {
            if (!takeBoardOption(args, options, error))
                return OptionsOutcome::error;
        } else if (arg == "--monitor" || arg == "--simulator") {
            if (!args.takeValue(error))
                return OptionsOutcome::error;
            if (arg == "--monitor")
                options.cpu.firmware = args.value();
            else
                options.cpu.program = args.value();
        } else {
            error = "unknown option " + args.typed() + " (see --help)";
            return OptionsOutcome::error;
        }
    }
    if (!boardOptionsAgree(options, error))
        return OptionsOutcome::error;
    return OptionsOutcome::run;
}
