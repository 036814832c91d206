// boardsim: a simulated microcontroller board at the far end of the serial line.
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "sim/board/byte_log.h"
#include "sim/board/link_file.h"
#include "sim/board/monitor.h"
#include "sim/board/options.h"
#include "sim/board/pty_link.h"
#include "sim/board/quit_signals.h"
#include "sim/board/serve_line.h"
#include "sim/board/tcp_link.h"

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    switch (parseOptions(argc, argv, options, error)) {
    case OptionsOutcome::help:
        std::fputs(helpText, stdout);
        return 0;
    case OptionsOutcome::error:
        std::fprintf(stderr, "boardsim: %s\n", error.c_str());
        return 2;
    case OptionsOutcome::run:
        break;
    }

    // Caught before a TCP connect, so a signal cuts the retries short.
    catchQuitSignals();

    ByteLog log;
    if (!options.logFile.empty() && !log.open(options.logFile, error)) {
        std::fprintf(stderr, "boardsim: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<Link> link;
    if (options.tcp)
        link = TcpLink::connect(options.tcpHost, options.tcpPort, options.connectTimeoutMs, quitRequested, error);
    else
        link = PtyLink::open(error);
    if (!link) {
        std::fprintf(stderr, "boardsim: %s\n", error.c_str());
        return 1;
    }

    board::Monitor monitor(options.monitor);
    LineServer server(*link, monitor, log, {options.quitAfterRun, options.stdinQuit, options.quiet});
    server.start();

    std::printf("board line: %s\n", link->farEnd().c_str());
    std::fflush(stdout);
    log.remark("far end " + link->farEnd());
    if (!options.linkFile.empty() && !writeLinkFile(options.linkFile, link->farEnd(), error)) {
        std::fprintf(stderr, "boardsim: %s\n", error.c_str());
        return 1;
    }

    sigset_t waitMask;
    holdQuitSignals(waitMask);
    int status = server.run(waitMask);

    if (!options.linkFile.empty())
        unlink(options.linkFile.c_str());
    return status;
}
