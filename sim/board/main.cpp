// boardsim: a stand-in for the microcontroller board, serving one pty or TCP line.
#include <memory>
#include <string>

#include "sim/board/board_start.h"
#include "sim/board/key_terminal.h"
#include "sim/board/monitor.h"
#include "sim/board/options.h"
#include "sim/board/serve_line.h"
#include "sim/common/background.h"
#include "sim/common/byte_log.h"
#include "sim/common/link_file.h"
#include "sim/common/stop_signals.h"

int main(int argc, char** argv)
{
    const char* const program = "boardsim";
    Options options;
    std::string error;
    OptionsOutcome outcome = parseOptions(argc, argv, options, error);
    if (outcome != OptionsOutcome::run)
        return answerWithoutRunning(program, outcome, helpText, error);

    if (options.background) {
        sim::goToBackground(program, options.quiet);
        options.quiet = true; // what it would tell, nobody reads
    }

    // Caught before a TCP connect, so a signal cuts the retries short.
    sim::catchStopSignals();

    sim::ByteLog log;
    if (!openByteLog(log, program, options.logFile, error))
        return failToStart(program, error);
    std::unique_ptr<Link> link = openLine(options, error);
    if (!link)
        return failToStart(program, error);

    board::Monitor monitor(options.monitor);
    KeyTerminal keys; // given back on every way out of main
    LineServer server(*link, monitor, log, {options.quitAfterRun, options.stdinQuit, options.quiet, keys.take()});
    server.start();

    sim::LinkFile linkFile;
    if (!announceLine(*link, options, log, linkFile, error))
        return failToStart(program, error);

    sigset_t waitMask;
    sim::holdStopSignals(waitMask);
    return server.run(waitMask);
}
