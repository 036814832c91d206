// cpuboard: the board with a real CPU, an 8051 simulator running the
// project's monitor, serving one pty or TCP line.
#include <memory>
#include <string>

#include "sim/board/board_start.h"
#include "sim/board/key_terminal.h"
#include "sim/common/background.h"
#include "sim/common/byte_log.h"
#include "sim/common/link_file.h"
#include "sim/common/stop_signals.h"
#include "sim/cpu/options.h"
#include "sim/cpu/relay.h"

int main(int argc, char** argv)
{
    const char* const program = "cpuboard";
    Options options;
    std::string error;
    OptionsOutcome outcome = parseOptions(argc, argv, CPUBOARD_MONITOR, options, error);
    if (outcome != OptionsOutcome::run)
        return answerWithoutRunning(program, outcome, helpText, error);

    if (options.background) {
        sim::goToBackground(program, options.quiet);
        options.quiet = true; // what it would tell, nobody reads
    }

    sim::catchStopSignals();

    sim::ByteLog log;
    if (!openByteLog(log, program, options.logFile, error))
        return failToStart(program, error);
    std::unique_ptr<Link> link = openLine(options, error);
    if (!link)
        return failToStart(program, error);

    KeyTerminal keys; // given back on every way out of main
    Relay relay(*link, options.cpu, log, {options.quiet, keys.take(), options.stdinQuit});
    // Started before the line is made known, so that whoever opens it finds
    // the monitor's banner there.
    if (!relay.start(error))
        return failToStart(program, error);

    sim::LinkFile linkFile;
    if (!announceLine(*link, options, log, linkFile, error))
        return failToStart(program, error);

    sigset_t waitMask;
    sim::holdStopSignals(waitMask);
    return relay.run(waitMask);
}
