#include "sim/board/serve_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "sim/common/monotonic_clock.h"
#include "sim/common/stop_signals.h"

LineServer::LineServer(Link& link, board::Monitor& monitor, sim::ByteLog& log, const ServeSettings& settings)
    : link_(link), monitor_(monitor), log_(log), settings_(settings)
{
}

void LineServer::tell(const std::string& text)
{
    if (!settings_.quiet)
        std::fprintf(stderr, "board: %s\n", text.c_str());
}

void LineServer::tellNotes()
{
    for (const std::string& n : monitor_.takeNotes())
        tell(n);
}

void LineServer::watchLineSettings()
{
    std::string now = link_.lineSettings();
    if (now == lineSettings_)
        return;
    tell(lineSettings_.empty() ? "line settings at start " + now : "the far end set the line to " + now);
    lineSettings_ = now;
    log_.remark("line " + now);
}

bool LineServer::writePending()
{
    while (!pending_.empty()) {
        ssize_t n = write(link_.fd(), pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        tell(std::string("cannot write to the line: ") + std::strerror(errno));
        return false;
    }
    return true;
}

bool LineServer::readLink(int& status)
{
    unsigned char buf[256];
    LinkRead r = link_.read(buf, sizeof buf);
    switch (r.outcome) {
    case LinkRead::closed:
        tell("the far end closed the line");
        status = 0;
        return false;
    case LinkRead::failed:
        tell(std::string("cannot read the line: ") + std::strerror(r.error));
        status = 1;
        return false;
    case LinkRead::nothing:
    case LinkRead::bytes:
        break;
    }
    // The far end sets its line before it sends, so this is the moment to look.
    watchLineSettings();
    if (r.farEndFlushed)
        pending_ += monitor_.farEndFlushed();
    long long at = sim::monotonicUs();
    for (size_t i = 0; i < r.count; ++i) {
        log_.byte(at, buf[i]);
        pending_ += monitor_.receive(buf[i]);
    }
    tellNotes();
    return true;
}

void LineServer::start()
{
    watchLineSettings();
    pending_ = monitor_.start();
    tellNotes();
    writePending();
}

int LineServer::run(const sigset_t& waitMask)
{
    bool watchStdin = settings_.stdinQuit;
    while (!sim::stopRequested()) {
        if (!writePending())
            return 1;
        if (settings_.quitAfterRun && monitor_.runs() > 0 && pending_.empty()) {
            link_.drain();
            tell("run over, quitting");
            return 0;
        }
        pollfd fds[2] = {
            {link_.fd(), short(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
            {STDIN_FILENO, POLLIN, 0},
        };
        int rc = ppoll(fds, watchStdin ? 2 : 1, nullptr, &waitMask);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            tell(std::string("cannot wait for the line: ") + std::strerror(errno));
            return 1;
        }
        if (fds[0].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) {
            int status = 0;
            if (!readLink(status))
                return status;
        }
        if (watchStdin && fds[1].revents) {
            char buf[256];
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                tell("end of standard input, quitting");
                return 0;
            }
        }
    }
    tell("signal, quitting");
    return 0;
}
