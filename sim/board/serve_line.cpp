#include "sim/board/serve_line.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "sim/board/key_terminal.h"
#include "sim/common/monotonic_clock.h"
#include "sim/common/stop_signals.h"
#include "sim/common/write_all.h"

namespace {

// A load that has been silent this long was given up by whoever sent it.
constexpr long long loadGivenUpUs = 1000000;

} // namespace

LineServer::LineServer(Link& link, board::Monitor& monitor, sim::ByteLog& log, const ServeSettings& settings)
    : link_(link), monitor_(monitor), settings_(settings), tell_("board", settings.quiet), pcEnd_(link, log, tell_)
{
}

void LineServer::tellNotes()
{
    for (const std::string& n : monitor_.takeNotes())
        tell_(n);
}

bool LineServer::writePending()
{
    if (sim::writeSome(link_.fd(), pending_))
        return true;
    tell_(std::string("cannot write to the line: ") + std::strerror(errno));
    return false;
}

bool LineServer::readLink(int& status)
{
    std::string received;
    if (!pcEnd_.read(received, status))
        return false;
    pending_ += monitor_.receive(received);
    tellNotes();
    return true;
}

void LineServer::restart(const std::string& why)
{
    pending_ += monitor_.restart(why);
    tellNotes();
}

void LineServer::restartIfSetUp()
{
    long long now = sim::monotonicUs();
    if (!pcEnd_.setUpSettled(now))
        return;
    if (monitor_.loadUnderWay() && now - pcEnd_.lastByteAtUs() < loadGivenUpUs)
        return;
    restart("the far end set the line up");
}

void LineServer::start()
{
    pcEnd_.watchLineSettings();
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
            tell_("run over, quitting");
            return 0;
        }
        pollfd fds[2] = {
            {link_.fd(), short(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
            {STDIN_FILENO, POLLIN, 0},
        };
        PcEnd::Wait waited = pcEnd_.wait(fds, watchStdin ? 2 : 1, waitMask);
        if (waited == PcEnd::Wait::interrupted)
            continue;
        if (waited == PcEnd::Wait::failed)
            return 1;
        if (fds[0].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) {
            int status = 0;
            if (!readLink(status))
                return status;
        }
        if (watchStdin && fds[1].revents && !readResetKeys(settings_.keys, [this] { restart("reset key"); })) {
            if (settings_.stdinQuit) {
                tell_("end of standard input, quitting");
                return 0;
            }
            watchStdin = false;
        }
        restartIfSetUp();
    }
    tell_("signal, quitting");
    return 0;
}
