#include "platform/linux/lines/net/connector.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include "platform/common/lines/net/net_texts.h"
#include "platform/common/ports/port_texts.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/system/clock.h"

namespace {

// A connection that acknowledges nothing of what was written for this long
// is lost.
const long long stallBoundNs = netText::stallBoundMs * 1000000LL;
// The looks for an acknowledgement, which no poll event announces: the
// first soon after the write, then twice as far each time up to the cap, so
// a stall of the whole bound costs about two hundred wake-ups.
const long long firstRecheckNs = 100 * 1000LL;
const long long recheckCapNs = 32 * 1000000LL;
// At an end, what waits to be read is dropped: this much at most, so that a
// server that floods cannot hold the program there.
const int dropReadsBound = 64;
// What may wait to be sent: far more than a line's bytes at its speed in
// that time, a few dozen of the program's own requests.
const size_t pendingBound = 16 * 1024;

} // namespace

bool Connector::awaitEvents(int fd, short events, long long deadlineNs, short& revents)
{
    for (;;) {
        int timeoutMs = -1;
        if (deadlineNs >= 0) {
            long long left = deadlineNs - nowNs();
            if (left <= 0)
                return false;
            timeoutMs = int((left + 999999) / 1000000);
        }
        pollfd fds[2] = {{fd, events, 0}, {signalWakeFd(), POLLIN, 0}};
        int ready = poll(fds, 2, timeoutMs);
        handlePendingSignal();
        if (ready > 0 && fds[0].revents) {
            revents = fds[0].revents;
            return true;
        }
    }
}

size_t Connector::receive(unsigned char* buffer, size_t size, bool afterClose)
{
    ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
    if (n > 0)
        return size_t(n);
    if (n == 0 && afterClose)
        return 0;
    if (n == 0)
        closedByServer(0);
    if (errno == EAGAIN || errno == EINTR)
        return 0;
    closedByServer(errno);
}

bool Connector::awaitInput(long long deadlineNs)
{
    for (;;) {
        long long until = deadlineNs;
        long long stuck = stuckDeadlineNs();
        if (stuck >= 0 && (until < 0 || stuck < until))
            until = stuck;
        short revents = 0;
        bool woke = awaitEvents(fd_, POLLIN | (holdsOutput() ? POLLOUT : 0), until, revents);
        flush();
        checkStall();
        if (woke && (revents & ~POLLOUT))
            return true;
        if (!woke && until == deadlineNs)
            return false;
    }
}

long long Connector::stuckDeadlineNs() const
{
    return outstanding_ ? progressNs_ + stallBoundNs : -1;
}

void Connector::queue(const std::string& bytes, size_t limit, bool data)
{
    if (!outstanding_) {
        outstanding_ = true;
        progressNs_ = nowNs();
    }
    pending_.append(bytes, 0, limit);
    if (data) {
        dataEnd_ = handedOn_ + pending_.size();
        recheckStepNs_ = firstRecheckNs;
    }
    flush();
}

void Connector::sendData(const std::string& bytes)
{
    while (pending_.size() >= pendingBound) {
        short revents = 0;
        awaitEvents(fd_, POLLOUT, stuckDeadlineNs(), revents);
        flush();
        checkStall();
    }
    queue(bytes, bytes.size(), true);
}

void Connector::sendAnswers(const std::string& bytes)
{
    if (pending_.size() < pendingBound)
        queue(bytes, pendingBound - pending_.size(), false);
}

void Connector::flush()
{
    while (!pending_.empty()) {
        ssize_t n = send(fd_, pending_.data(), pending_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            pending_.erase(0, size_t(n));
            handedOn_ += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            sendFailed(errno);
        break;
    }
}

void Connector::refresh()
{
    if (!outstanding_ || fd_ < 0)
        return;
    unsigned long long unacknowledged = unacknowledgedCount(fd_, handedOn_ - acked_);
    unsigned long long acked = handedOn_ - unacknowledged;
    if (acked > acked_) {
        acked_ = acked;
        progressNs_ = nowNs();
    }
    if (unacknowledged == 0 && pending_.empty())
        outstanding_ = false;
}

unsigned long long Connector::unacknowledgedCount(int fd, unsigned long long) const
{
    int count = 0;
    if (ioctl(fd, SIOCOUTQ, &count) != 0)
        count = 0; // no count to be had: what the connection took has gone
    return (unsigned long long)count;
}

void Connector::checkStall()
{
    if (!outstanding_)
        return;
    refresh();
    if (outstanding_ && nowNs() >= progressNs_ + stallBoundNs)
        lose(netText::nothingAcknowledged());
}

bool Connector::dataTaken()
{
    if (acked_ >= dataEnd_)
        return true;
    flush();
    checkStall();
    return acked_ >= dataEnd_;
}

long long Connector::nextLookNs()
{
    long long at = nowNs() + recheckStepNs_;
    recheckStepNs_ = recheckStepNs_ * 2 < recheckCapNs ? recheckStepNs_ * 2 : recheckCapNs;
    return at;
}

long long Connector::dataRecheckNs()
{
    return dataTaken() ? -1 : nextLookNs();
}

size_t Connector::settle(long long untilNs, bool mayEnd)
{
    if (fd_ < 0 || lost_)
        return 0;
    for (;;) {
        flush();
        refresh();
        size_t left = dataUnacknowledged();
        if (left == 0 || gaveUp_)
            return left;
        long long end = progressNs_ + stallBoundNs;
        if (untilNs >= 0 && untilNs < end)
            end = untilNs;
        int err = 0;
        if (nowNs() < end) {
            long long look = nextLookNs();
            short revents = 0;
            if (!awaitEvents(fd_, holdsOutput() ? POLLOUT : 0, look < end ? look : end, revents)
                || !(revents & (POLLERR | POLLHUP)))
                continue;
            socklen_t size = sizeof err;
            if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
                err = errno;
            // The kernel's own bound (TCP_USER_TIMEOUT) is ours: a stall.
            if (err != ETIMEDOUT && mayEnd)
                closedByServer(err);
        }
        gaveUp_ = true;
        sayOfPort(com_, netText::notTaken(left));
        return left;
    }
}

void Connector::finish(long long untilNs)
{
    if (fd_ < 0 || lost_)
        return;
    settle(untilNs, false);
    // Unread input would make the close a reset; the server's last bytes
    // have no reader now anyway.
    unsigned char buffer[4096];
    for (int i = 0; i < dropReadsBound && recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0; i++) {
    }
    shutdown(fd_, SHUT_WR);
    close(fd_);
    fd_ = -1;
}

void Connector::noteData(const std::string& data)
{
    if (firstData_.size() < 128)
        firstData_ += data.substr(0, 128 - firstData_.size());
    dataCount_ += data.size();
}

// The server went away while we sent: what it sent before may say why.
void Connector::sendFailed(int err)
{
    if (decode_) {
        unsigned char buffer[512];
        for (int i = 0; i < 64; i++) {
            ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                break;
            decode_(owner_, buffer, size_t(n));
        }
    }
    closedByServer(err);
}

void Connector::hungUp()
{
    int err = 0;
    socklen_t size = sizeof err;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
        err = errno;
    closedByServer(err);
}

// A server that turns a client away (ser2net: "Port already in use") sends
// one line of text and closes; say what it said. Anything else is a lost line.
void Connector::closedByServer(int err)
{
    const std::string& d = firstData_;
    bool oneLine = dataCount_ == d.size() && d.size() > 2 && d.compare(d.size() - 2, 2, "\r\n") == 0;
    for (size_t i = 0; oneLine && i + 2 < d.size(); i++)
        if ((unsigned char)d[i] < 0x20 || (unsigned char)d[i] > 0x7E)
            oneLine = false;
    if (oneLine)
        lose("the server ended the connection, saying \"" + d.substr(0, d.size() - 2) + "\"");
    // The kernel's give-up (TCP_USER_TIMEOUT) is the stall bound's.
    if (err == ETIMEDOUT)
        lose(netText::nothingAcknowledged());
    // A reset or a send that found it gone is the same close to the user.
    bool plainClose = err == 0 || err == ECONNRESET || err == EPIPE;
    lose(netText::serverClosed(plainClose ? 0 : strerror(err)));
}

void Connector::lose(const std::string& what)
{
    lost_ = true;
    comFailed(com_, what.c_str(), 0);
}
