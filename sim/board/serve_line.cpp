#include "sim/board/serve_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "sim/common/monotonic_clock.h"
#include "sim/common/stop_signals.h"

namespace {

// A program sets its line up in a few steps (open, raw, speed, maybe a
// flush): the board restarts once they are over, not once per step.
constexpr long long setUpSettleUs = 50000;
// A load that has been silent this long was given up by whoever sent it.
constexpr long long loadGivenUpUs = 1000000;

} // namespace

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
    long long at = sim::monotonicUs();
    if (r.farEndSetUp) {
        setUpAtUs_ = at;
        restartDueUs_ = at + setUpSettleUs;
    }
    if (r.count > 0)
        lastByteAtUs_ = at;
    for (size_t i = 0; i < r.count; ++i) {
        log_.byte(at, buf[i]);
        pending_ += monitor_.receive(buf[i]);
    }
    tellNotes();
    return true;
}

void LineServer::restartIfSetUp()
{
    long long now = sim::monotonicUs();
    if (restartDueUs_ < 0 || now < restartDueUs_)
        return;
    restartDueUs_ = -1;
    if (lastByteAtUs_ >= setUpAtUs_)
        return; // the far end went on at once: it had what it needed
    if (monitor_.loadUnderWay() && now - lastByteAtUs_ < loadGivenUpUs)
        return;
    pending_ += monitor_.restart("the far end set the line up");
    tellNotes();
}

bool LineServer::readKeys()
{
    char buf[64];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        return false;
    for (ssize_t i = 0; i < n && settings_.keys; ++i) {
        if (buf[i] == 'r' || buf[i] == 'R') {
            pending_ += monitor_.restart("reset key");
            tellNotes();
        }
    }
    return true;
}

int LineServer::pollTimeoutMs() const
{
    if (restartDueUs_ < 0)
        return -1;
    long long left = restartDueUs_ - sim::monotonicUs();
    return left <= 0 ? 0 : int((left + 999) / 1000);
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
    bool watchStdin = settings_.stdinQuit || settings_.keys;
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
        int timeoutMs = pollTimeoutMs();
        timespec timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        int rc = ppoll(fds, watchStdin ? 2 : 1, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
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
        if (watchStdin && fds[1].revents && !readKeys()) {
            if (settings_.stdinQuit) {
                tell("end of standard input, quitting");
                return 0;
            }
            watchStdin = false;
        }
        restartIfSetUp();
    }
    tell("signal, quitting");
    return 0;
}
