#include "sim/board/board_start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/board/pty_link.h"
#include "sim/board/tcp_link.h"
#include "sim/common/background.h"
#include "sim/common/stop_signals.h"
#include "sim/common/version_text.h"

namespace {

std::string cannotWrite(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

} // namespace

int answerWithoutRunning(const char* program, OptionsOutcome outcome, const char* helpText, const std::string& error)
{
    switch (outcome) {
    case OptionsOutcome::help:
        std::fputs(helpText, stdout);
        return 0;
    case OptionsOutcome::version:
        return printVersion(program);
    case OptionsOutcome::error:
    case OptionsOutcome::run:
        break;
    }
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 2;
}

int failToStart(const char* program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return 1;
}

bool openByteLog(sim::ByteLog& log, const char* program, const std::string& path, std::string& error)
{
    if (path.empty())
        return true;
    if (!log.open(path)) {
        error = cannotWrite(path);
        return false;
    }
    log.remark(std::string(program)
        + " byte log: one received byte per line, \"<usec> <hex byte>\", monotonic clock");
    return true;
}

std::unique_ptr<Link> openLine(const BoardOptions& options, std::string& error)
{
    if (options.tcp)
        return TcpLink::connect(options.tcpHost, options.tcpPort, options.connectTimeoutMs, sim::stopRequested, error);
    return PtyLink::open(error);
}

bool announceLine(const Link& link, const BoardOptions& options, sim::ByteLog& log, sim::LinkFile& linkFile,
    std::string& error)
{
    std::printf("board line: %s\n", link.farEnd().c_str());
    std::fflush(stdout);
    log.remark("far end " + link.farEnd());
    if (!options.linkFile.empty() && !linkFile.write(options.linkFile, link.farEnd())) {
        error = cannotWrite(options.linkFile);
        return false;
    }
    sim::lineReady(link.farEnd());
    return true;
}
