// boardsim: a stand-in for the microcontroller board, serving one pty or TCP line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "sim/board/key_terminal.h"
#include "sim/board/monitor.h"
#include "sim/board/options.h"
#include "sim/board/pty_link.h"
#include "sim/board/serve_line.h"
#include "sim/board/tcp_link.h"
#include "sim/common/byte_log.h"
#include "sim/common/link_file.h"
#include "sim/common/stop_signals.h"
#include "sim/common/version_text.h"

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "boardsim: %s\n", message.c_str());
    return 1;
}

std::string cannotWrite(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    switch (parseOptions(argc, argv, options, error)) {
    case OptionsOutcome::help:
        std::fputs(helpText, stdout);
        return 0;
    case OptionsOutcome::version:
        return printVersion("boardsim");
    case OptionsOutcome::error:
        std::fprintf(stderr, "boardsim: %s\n", error.c_str());
        return 2;
    case OptionsOutcome::run:
        break;
    }

    // Caught before a TCP connect, so a signal cuts the retries short.
    sim::catchStopSignals();

    sim::ByteLog log;
    if (!options.logFile.empty()) {
        if (!log.open(options.logFile))
            return fail(cannotWrite(options.logFile));
        log.remark("boardsim byte log: one received byte per line, \"<usec> <hex byte>\", monotonic clock");
    }

    std::unique_ptr<Link> link;
    if (options.tcp)
        link = TcpLink::connect(options.tcpHost, options.tcpPort, options.connectTimeoutMs, sim::stopRequested, error);
    else
        link = PtyLink::open(error);
    if (!link)
        return fail(error);

    board::Monitor monitor(options.monitor);
    KeyTerminal keys; // given back on every way out of main
    LineServer server(*link, monitor, log, {options.quitAfterRun, options.stdinQuit, options.quiet, keys.take()});
    server.start();

    std::printf("board line: %s\n", link->farEnd().c_str());
    std::fflush(stdout);
    log.remark("far end " + link->farEnd());
    sim::LinkFile linkFile;
    if (!options.linkFile.empty() && !linkFile.write(options.linkFile, link->farEnd()))
        return fail(cannotWrite(options.linkFile));

    sigset_t waitMask;
    sim::holdStopSignals(waitMask);
    return server.run(waitMask);
}
