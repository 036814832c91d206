#include "platform/windows/lines/net/connector.h"


#include "platform/common/lines/net/net_texts.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/lines/net/tcp_acknowledged.h"
#include "platform/windows/system/clock.h"
#include "platform/windows/system/system_message.h"

namespace {

const long long stallBoundNs = netText::stallBoundMs * 1000000LL;
// What may wait to be sent: far more than a line's bytes at its speed in
// the bound, a few dozen of the program's own requests.
const size_t pendingBound = 16 * 1024;
// What one look at the connection takes in at most, so that a server that
// floods it still leaves the program its keys.
const size_t receiveBudget = 4096;
// How often the system is asked for the server's acknowledgement: often
// just after a write (on a near network it comes at once), then seldom.
const long long pollSoonNs = 1000000LL;
const long long pollLateNs = 20 * 1000000LL;
const long long soonForNs = 20 * 1000000LL;
// What is left of the end after a Ctrl-C: a moment, well within the second
// the handler gives the program to end.
const long long ctrlAllowanceNs = 500 * 1000000LL;

void startWinsock()
{
    static bool started = false;
    if (!started) {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
}

bool connectionGone(int err)
{
    return err == WSAECONNRESET || err == WSAECONNABORTED || err == WSAESHUTDOWN || err == WSAENOTCONN ||
           err == WSAENETRESET;
}

} // namespace

void Connector::connect()
{
    startWinsock();
    socket_ = dial();
    int none = 0;
    setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, (const char*)&none, sizeof none);
    event_ = WSACreateEvent();
    // From here on the socket does not block: the waits watch the event.
    if (event_ == WSA_INVALID_EVENT || WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE) != 0)
        comFailed(com_, "cannot connect", WSAGetLastError());
}

void Connector::takeEvents()
{
    WSANETWORKEVENTS events;
    if (WSAEnumNetworkEvents(socket_, event_, &events) != 0)
        lose(netText::serverClosed(systemReason(WSAGetLastError()).c_str()));
    if (events.lNetworkEvents & FD_CLOSE)
        closeSeen_ = true;
}

void Connector::receive(const std::function<void(const unsigned char*, size_t)>& take)
{
    size_t got = 0;
    while (got < receiveBudget && !closed_) {
        unsigned char buffer[512];
        int n = recv(socket_, (char*)buffer, sizeof buffer, 0);
        if (n > 0) {
            got += (size_t)n;
            take(buffer, (size_t)n);
            continue;
        }
        if (n == 0) {
            closed_ = true;
            return;
        }
        int err = WSAGetLastError();
        if (err == WSAEWOULDBLOCK)
            return;
        closed_ = true;
        closedBy_ = connectionGone(err) ? err : 0;
        if (!closedBy_)
            lose(netText::serverClosed(systemReason(err).c_str()));
    }
}

void Connector::closedByServer()
{
    lose(netText::serverClosed(closedBy_ ? systemReason(closedBy_).c_str() : 0));
}

void Connector::sendData(const std::string& bytes, const std::function<void()>& inputCame)
{
    while (pending_.size() >= pendingBound) {
        long long left = lastProgressNs_ + stallBoundNs - nowNs();
        HANDLE handles[2] = {event_, ctrlEvent()};
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, left > 0 ? (DWORD)(left / 1000000 + 1) : 0);
        if (r == WAIT_OBJECT_0 + 1)
            handlePendingCtrl();
        if (r == WAIT_OBJECT_0)
            inputCame();
        else
            flush(false);
    }
    queue(bytes, bytes.size());
}

void Connector::sendAnswers(const std::string& bytes)
{
    if (!closed_ && pending_.size() < pendingBound)
        queue(bytes, pendingBound - pending_.size());
}

void Connector::queue(const std::string& bytes, size_t limit)
{
    if (waiting_ == 0)
        lastProgressNs_ = nowNs();
    size_t added = bytes.size() < limit ? bytes.size() : limit;
    pending_.append(bytes, 0, added);
    waiting_ += added;
    queued_ += added;
    flush(false);
}

bool Connector::flush(bool atEnd)
{
    while (!pending_.empty() && !broken_) {
        int n = send(socket_, pending_.data(), (int)pending_.size(), 0);
        if (n > 0) {
            pending_.erase(0, (size_t)n);
            handedOn_ += (unsigned long long)n;
            continue;
        }
        int err = WSAGetLastError();
        if (err == WSAEWOULDBLOCK)
            break;
        if (atEnd)
            broken_ = true;
        else
            lose(netText::serverClosed(systemReason(err).c_str()));
    }
    long long now = nowNs();
    size_t waiting = pending_.size() + unacknowledged();
    if (waiting == 0 || waiting < waiting_)
        lastProgressNs_ = now;
    waiting_ = waiting;
    if (waiting != 0 && !atEnd && now - lastProgressNs_ >= stallBoundNs)
        lose(netText::nothingAcknowledged());
    return waiting == 0;
}

size_t Connector::unacknowledged()
{
    unsigned long long count = 0;
    if (!acknowledgementKnown_ || !unacknowledgedBytes(socket_, handedOn_, count)) {
        acknowledgementKnown_ = false;
        return 0;
    }
    return (size_t)count;
}

long long Connector::outputPollNs() const
{
    // Where no acknowledgement can be asked for, the connection's word
    // that it has room (the event) is all there is to wait for.
    if (!acknowledgementKnown_)
        return pollLateNs;
    return nowNs() - lastProgressNs_ < soonForNs ? pollSoonNs : pollLateNs;
}

long long Connector::attentionDueNs()
{
    if (waiting_ == 0 || !isOpen())
        return -1;
    long long lost = lastProgressNs_ + stallBoundNs;
    if (!acknowledgementKnown_)
        return lost;
    long long next = nowNs() + outputPollNs();
    return next < lost ? next : lost;
}

LineTransport::Delivery Connector::finish()
{
    LineTransport::Delivery delivery;
    if (!isOpen() || lost_)
        return delivery;
    flush(true);
    while (!dataGone() && !broken_ && !closed_) {
        long long now = nowNs();
        long long lost = lastProgressNs_ + stallBoundNs;
        if (now >= lost)
            break;
        long long next = now + outputPollNs();
        if (!awaitAtEnd(next < lost ? next : lost))
            break;
        flush(true);
    }
    delivery.notTaken = dataGone() ? 0 : (size_t)(waiting_ - (queued_ - dataEnd_));
    // Read and drop what came: a socket closed with unread input is
    // reset, and the reset would drop what the server has still to take.
    dropInput();
    bool closedFirst = closed_; // before our end: it tells nothing
    shutdown(socket_, SD_SEND);
    if (delivery.notTaken == 0 && dataEnd_ > 0 && !acknowledgementKnown_)
        delivery.unconfirmed = broken_ || closedFirst || !awaitServerEnd();
    dropInput();
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
    finished_ = true;
    return delivery;
}

void Connector::dropInput()
{
    for (int i = 0; i < 64; i++) {
        char buffer[512];
        int n = recv(socket_, buffer, sizeof buffer, 0);
        if (n == 0)
            closed_ = true;
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)
            broken_ = true;
        if (n <= 0)
            return;
    }
}

bool Connector::awaitServerEnd()
{
    long long deadline = nowNs() + stallBoundNs;
    dropInput();
    while (!closed_ && !broken_) {
        if (nowNs() >= deadline || !awaitAtEnd(deadline))
            return false;
    }
    return !broken_;
}

bool Connector::awaitAtEnd(long long untilNs)
{
    long long now = nowNs();
    if (ctrlCutNs_ < 0 && WaitForSingleObject(ctrlEvent(), 0) == WAIT_OBJECT_0)
        ctrlCutNs_ = now + ctrlAllowanceNs;
    if (ctrlCutNs_ >= 0 && now >= ctrlCutNs_)
        return false;
    if (ctrlCutNs_ >= 0 && ctrlCutNs_ < untilNs)
        untilNs = ctrlCutNs_;
    HANDLE handles[2] = {event_, ctrlEvent()};
    DWORD watched = ctrlCutNs_ < 0 ? 2 : 1; // a Ctrl-C once seen stays signalled
    DWORD r = WaitForMultipleObjects(watched, handles, FALSE, (DWORD)((untilNs - now) / 1000000 + 1));
    if (r == WAIT_OBJECT_0) {
        WSANETWORKEVENTS events;
        WSAEnumNetworkEvents(socket_, event_, &events);
        dropInput();
    }
    return true;
}

void Connector::lose(const std::string& what)
{
    lost_ = true;
    comFailed(com_, what.c_str(), 0);
}
