// cpuboard: the board with a real CPU, an 8051 simulator running the
// project's monitor, serving one pty or TCP line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "sim/board/key_terminal.h"
#include "sim/board/pty_link.h"
#include "sim/board/tcp_link.h"
#include "sim/common/byte_log.h"
#include "sim/common/link_file.h"
#include "sim/common/stop_signals.h"
#include "sim/common/version_text.h"
#include "sim/cpu/options.h"
#include "sim/cpu/relay.h"

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "cpuboard: %s\n", message.c_str());
    return 1;
}

std::string cannotWrite(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    switch (parseOptions(argc, argv, CPUBOARD_MONITOR, options, error)) {
    case OptionsOutcome::help:
        std::fputs(helpText, stdout);
        return 0;
    case OptionsOutcome::version:
        return printVersion("cpuboard");
    case OptionsOutcome::error:
        std::fprintf(stderr, "cpuboard: %s\n", error.c_str());
        return 2;
    case OptionsOutcome::run:
        break;
    }

    sim::catchStopSignals();

    sim::ByteLog log;
    if (!options.logFile.empty()) {
        if (!log.open(options.logFile))
            return fail(cannotWrite(options.logFile));
        log.remark("cpuboard byte log: one received byte per line, \"<usec> <hex byte>\", monotonic clock");
    }

    std::unique_ptr<Link> link;
    if (options.tcp)
        link = TcpLink::connect(options.tcpHost, options.tcpPort, options.connectTimeoutMs, sim::stopRequested, error);
    else
        link = PtyLink::open(error);
    if (!link)
        return fail(error);

    KeyTerminal keys; // given back on every way out of main
    Relay relay(*link, options.cpu, log, {options.quiet, keys.take(), options.stdinQuit});
    // Started before the line is made known, so that whoever opens it finds
    // the monitor's banner there.
    if (!relay.start(error))
        return fail(error);

    std::printf("board line: %s\n", link->farEnd().c_str());
    std::fflush(stdout);
    log.remark("far end " + link->farEnd());
    sim::LinkFile linkFile;
    if (!options.linkFile.empty() && !linkFile.write(options.linkFile, link->farEnd()))
        return fail(cannotWrite(options.linkFile));

    sigset_t waitMask;
    sim::holdStopSignals(waitMask);
    return relay.run(waitMask);
}
