#include "platform/linux/lines/net/net_socket.h"

#include <ctype.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include "platform/common/net_texts.h"
#include "platform/common/shown_text.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/lines/com_port.h"
#include "platform/linux/system/clock.h"

namespace {

const long long connectTimeoutNs = 10 * 1000000000LL;

// TCP_RTO_MAX_MS (Linux 6.15), newer than the system headers may be.
const int tcpRtoMaxMs = 44;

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

// "host:port" or "[v6 address]:port" after the scheme; false when the
// setting has no such form. `bracketed`: the host stood in brackets.
bool splitAddress(const char* setting, std::string& host, std::string& port, bool& bracketed)
{
    const char* rest = strstr(setting, "://");
    if (!rest)
        return false;
    std::string address = rest + 3;
    size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
        return false;
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    return !host.empty() && port.find_first_of("/[]") == std::string::npos;
}

// Waits for `events` on `fd` or a signal, until the deadline.
bool awaitEvents(int fd, short events, long long deadlineNs, short& revents)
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

// A port number 1..65535, or a service name such as "telnet". The resolver
// would take a larger number modulo 65536, and so reach another port.
bool usablePort(const std::string& port)
{
    if (isdigit((unsigned char)port[0])) {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        long number = strtol(port.c_str(), 0, 10);
        return number >= 1 && number <= 65535;
    }
    if (!isalpha((unsigned char)port[0]))
        return false;
    for (char c : port)
        if (!isalnum((unsigned char)c) && c != '-' && c != '_')
            return false;
    return true;
}

} // namespace

void NetSocket::connect()
{
    std::string host, port;
    bool bracketed = false;
    if (!splitAddress(com_.standsFor.c_str(), host, port, bracketed))
        comFailed(com_, "cannot connect: the address must have the form host:port", 0);
    if (!usablePort(port))
        comFailed(com_, "cannot connect: the port must be a number from 1 to 65535 or a service name", 0);
    // Nothing that cannot be a host name reaches the resolver, which might
    // ask a server off this machine about it.
    if (!netText::usableHost(host, bracketed))
        comFailed(com_, netText::notAHost(host).c_str(), 0);
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = 0;
    int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (status != 0) {
        // An unknown service name is the port's fault, not the host's.
        std::string what = status == EAI_SERVICE
                               ? "cannot connect: " + port + ": no such service on this system"
                               : "cannot connect: " + host + ": " + gai_strerror(status);
        comFailed(com_, what.c_str(), 0);
    }
    int err = ECONNREFUSED;
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            err = 0;
        } else if (errno == EINPROGRESS) {
            short revents = 0;
            if (awaitEvents(fd, POLLOUT, nowNs() + connectTimeoutNs, revents)) {
                socklen_t size = sizeof err;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
                    err = errno;
            } else {
                err = ETIMEDOUT;
            }
        } else {
            err = errno;
        }
        if (err == 0 || err == EISCONN) {
            fd_ = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (fd_ < 0)
        comFailed(com_, "cannot connect", err);
    // Bytes go out one at a time, paced by the line: none may wait for an
    // acknowledgement of the one before.
    int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The kernel gives up where we do: its last retransmission falls within
    // the stall bound, and the connection then fails with ETIMEDOUT.
    unsigned int userTimeoutMs = netText::stallBoundMs;
    setsockopt(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
    // Its retransmissions back off by doubling (0.2, 0.6, 1.4, 3.0, 6.2 s
    // after a loss), so a network healed after 4 s would be seen only past
    // the bound; a second apart at most, the last one falls at 4.4 s. A
    // kernel without the option keeps its backoff.
    int retransmitCapMs = 1000;
    setsockopt(fd_, IPPROTO_TCP, tcpRtoMaxMs, &retransmitCapMs, sizeof retransmitCapMs);
}

size_t NetSocket::receive(unsigned char* buffer, size_t size, bool afterClose)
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

bool NetSocket::awaitInput(long long deadlineNs)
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

long long NetSocket::stuckDeadlineNs() const
{
    return outstanding_ ? progressNs_ + stallBoundNs : -1;
}

void NetSocket::queue(const std::string& bytes, size_t limit, bool data)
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

void NetSocket::sendData(const std::string& bytes)
{
    while (pending_.size() >= pendingBound) {
        short revents = 0;
        awaitEvents(fd_, POLLOUT, stuckDeadlineNs(), revents);
        flush();
        checkStall();
    }
    queue(bytes, bytes.size(), true);
}

void NetSocket::sendAnswers(const std::string& bytes)
{
    if (pending_.size() < pendingBound)
        queue(bytes, pendingBound - pending_.size(), false);
}

void NetSocket::flush()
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

void NetSocket::refresh()
{
    if (!outstanding_ || fd_ < 0)
        return;
    int unacknowledged = 0;
    if (ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0)
        unacknowledged = 0; // no count to be had: what the connection took has gone
    unsigned long long acked = handedOn_ - (unsigned long long)unacknowledged;
    if (acked > acked_) {
        acked_ = acked;
        progressNs_ = nowNs();
    }
    if (unacknowledged == 0 && pending_.empty())
        outstanding_ = false;
}

void NetSocket::checkStall()
{
    if (!outstanding_)
        return;
    refresh();
    if (outstanding_ && nowNs() >= progressNs_ + stallBoundNs)
        lose(netText::nothingAcknowledged());
}

bool NetSocket::dataTaken()
{
    if (acked_ >= dataEnd_)
        return true;
    flush();
    checkStall();
    return acked_ >= dataEnd_;
}

long long NetSocket::nextLookNs()
{
    long long at = nowNs() + recheckStepNs_;
    recheckStepNs_ = recheckStepNs_ * 2 < recheckCapNs ? recheckStepNs_ * 2 : recheckCapNs;
    return at;
}

long long NetSocket::dataRecheckNs()
{
    return dataTaken() ? -1 : nextLookNs();
}

size_t NetSocket::settle(long long untilNs, bool mayEnd)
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
        fprintf(stderr, "COM%d (%s): %s\n", com_.number, shownText(com_.standsFor.c_str()).c_str(),
            netText::notTaken(left).c_str());
        return left;
    }
}

void NetSocket::finish(long long untilNs)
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

void NetSocket::noteData(const std::string& data)
{
    if (firstData_.size() < 128)
        firstData_ += data.substr(0, 128 - firstData_.size());
    dataCount_ += data.size();
}

// The server went away while we sent: what it sent before may say why.
void NetSocket::sendFailed(int err)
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

void NetSocket::hungUp()
{
    int err = 0;
    socklen_t size = sizeof err;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
        err = errno;
    closedByServer(err);
}

// A server that turns a client away (ser2net: "Port already in use") sends
// one line of text and closes; say what it said. Anything else is a lost line.
void NetSocket::closedByServer(int err)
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

void NetSocket::lose(const std::string& what)
{
    lost_ = true;
    comFailed(com_, what.c_str(), 0);
}
