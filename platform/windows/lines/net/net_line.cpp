// A port on the network over Winsock: raw TCP (every byte as it is), or
// telnet with the COM port option (RFC 2217), where the server sets its
// serial line to what the program asks for.
//
// A byte written has gone when the server has acknowledged it. Windows says
// so (SIO_TCP_INFO, tcp_acknowledged); where it cannot (Wine, Windows before
// 10 version 1703) the byte has gone when the system took it, and the
// system is given no send buffer of its own (SO_SNDBUF 0), so that it holds
// as little as it can beyond what the server acknowledged (under Wine,
// Linux keeps its smallest, about 4.6 KB). There, at the end, the server's
// own end of the connection after ours says it read everything.
//
// Nothing sent blocks the program: what the connection does not take at once
// waits in a queue here and goes out as the connection makes room. Written
// bytes that wait (in the queue, or unacknowledged where that is known) for
// the bound without any being taken lose the line.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/common/net_texts.h"
#include "platform/common/shown_text.h"
#include "platform/common/telnet_codec.h"
#include "platform/windows/events/ctrl_events.h"
#include "platform/windows/lines/com_port.h"
#include "platform/windows/lines/net/tcp_acknowledged.h"
#include "platform/windows/system/clock.h"
#include "platform/windows/system/system_message.h"

namespace {

// How long the server may take to agree to the option or to answer the
// settings before we go on without its word.
const long long answerTimeoutNs = 3 * 1000000000LL;
const long long stallBoundNs = netText::stallBoundMs * 1000000LL;
// What may wait to be sent: far more than a line's bytes at its speed in
// the bound, a few dozen of the program's own requests. Answers to the
// server's negotiation past it are dropped: a server that asks and reads
// nothing cannot grow it.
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

class NetLine;
void finishAllAtExit();

NetLine* openLines[4];
int openLineCount = 0;

class NetLine : public LineTransport {
public:
    NetLine(ComPort& com, bool telnet) : com_(com), telnet_(telnet) {}

    bool isOpen() const override { return socket_ != INVALID_SOCKET; }

    void open() override
    {
        if (isOpen() || lost_ || finished_)
            return; // once finished, the program is ending: it stays closed
        connectToServer();
        if (openLineCount == 0)
            atexit(finishAllAtExit);
        if (openLineCount < 4)
            openLines[openLineCount++] = this;
        if (telnet_)
            sendData(codec_.opening());
    }

    bool setUp(const LineParams& wanted, LineParams& kept) override
    {
        if (!telnet_)
            return true; // the line's speed and framing belong to whoever serves the port
        if (!awaitServer([&] { return codec_.comPortSettled(); }))
            return warn("the server did not take up the COM port option; the line keeps its settings");
        if (!codec_.comPortAgreed())
            return warn("the server refuses to set the line (no COM port option); it keeps its settings");
        sendData(codec_.setLine(wanted));
        if (!awaitServer([&] { return codec_.lineAnswered(); }))
            return warn("the server did not confirm the line settings");
        kept = codec_.taken();
        return kept.baud == wanted.baud && kept.dataBits == wanted.dataBits && kept.parity == wanted.parity &&
               kept.stopBits == wanted.stopBits;
    }

    bool dataWaiting() override
    {
        if (!isOpen())
            return next_ < held_.size();
        if (next_ == held_.size() && (closeSeen_ || WaitForSingleObject(event_, 0) == WAIT_OBJECT_0))
            inputSignalled();
        endIfClosedAndEmpty();
        return next_ < held_.size();
    }

    bool readByte(unsigned char& byte) override
    {
        if (!dataWaiting())
            return false;
        byte = (unsigned char)held_[next_++];
        return true;
    }

    void writeByte(unsigned char byte) override
    {
        if (!isOpen())
            return;
        std::string wire;
        if (telnet_)
            TelnetCodec::escape(byte, wire);
        else
            wire.assign(1, (char)byte);
        sendData(wire);
        dataEnd_ = queued_;
    }

    // The data bytes have gone; answers to the server's negotiation may
    // still wait (a server that asks and reads nothing) without holding the
    // program's line.
    bool outputDrained() override
    {
        flush(false);
        return dataGone();
    }
    bool confirmsOutput() const override { return true; }

    long long outputPollNs() const override
    {
        // Where no acknowledgement can be asked for, the connection's word
        // that it has room (the event) is all there is to wait for.
        if (!acknowledgementKnown_)
            return pollLateNs;
        return nowNs() - lastProgressNs_ < soonForNs ? pollSoonNs : pollLateNs;
    }

    long long attentionDueNs() override
    {
        if (waiting_ == 0 || !isOpen())
            return -1;
        long long lost = lastProgressNs_ + stallBoundNs;
        if (!acknowledgementKnown_)
            return lost;
        long long next = nowNs() + outputPollNs();
        return next < lost ? next : lost;
    }

    HANDLE inputEvent() const override { return event_; }

    void inputSignalled() override
    {
        if (!isOpen())
            return;
        WSANETWORKEVENTS events;
        if (WSAEnumNetworkEvents(socket_, event_, &events) != 0)
            lose(netText::serverClosed(systemReason(WSAGetLastError()).c_str()));
        if (events.lNetworkEvents & FD_CLOSE)
            closeSeen_ = true;
        receive();
        flush(false);
        endIfClosedAndEmpty();
    }

    Delivery finish() override
    {
        Delivery delivery;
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

    void finishQuietly()
    {
        if (isOpen() && !lost_)
            finish();
    }

private:
    void connectToServer()
    {
        startWinsock();
        std::string address = com_.standsFor.substr(com_.standsFor.find("://") + 3);
        size_t colon = address.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
            comFailed(com_, "cannot connect: the address must have the form host:port", 0);
        std::string host = address.substr(0, colon);
        std::string port = address.substr(colon + 1);
        bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
        if (bracketed)
            host = host.substr(1, host.size() - 2);
        // Only a host name or an address goes to the resolver, which might
        // ask a server off the machine for anything else.
        if (!netText::usableHost(host, bracketed))
            comFailed(com_, netText::notAHost(host).c_str(), 0);
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = 0;
        int r = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
        if (r != 0)
            comFailed(com_, "cannot connect: no such host or port", (unsigned long)r);
        int err = 0;
        for (addrinfo* a = found; a && socket_ == INVALID_SOCKET; a = a->ai_next) {
            SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (s == INVALID_SOCKET) {
                err = WSAGetLastError();
                continue;
            }
            if (connect(s, a->ai_addr, (int)a->ai_addrlen) == 0) {
                socket_ = s;
            } else {
                err = WSAGetLastError();
                closesocket(s);
            }
        }
        freeaddrinfo(found);
        if (socket_ == INVALID_SOCKET)
            comFailed(com_, "cannot connect", (unsigned long)err);
        // Bytes go out one at a time, paced by the line: none may wait for an
        // acknowledgement of the one before.
        BOOL on = TRUE;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, (const char*)&on, sizeof on);
        int none = 0;
        setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, (const char*)&none, sizeof none);
        event_ = WSACreateEvent();
        // From here on the socket does not block: the waits watch the event.
        if (event_ == WSA_INVALID_EVENT || WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE) != 0)
            comFailed(com_, "cannot connect", WSAGetLastError());
    }

    // Takes what has arrived, up to the budget, without waiting.
    void receive()
    {
        size_t got = 0;
        while (got < receiveBudget && !closed_) {
            unsigned char buffer[512];
            int n = recv(socket_, (char*)buffer, sizeof buffer, 0);
            if (n > 0) {
                got += (size_t)n;
                hold(buffer, (size_t)n);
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

    void hold(const unsigned char* bytes, size_t count)
    {
        std::string data, reply;
        if (telnet_) {
            codec_.receive(bytes, count, data, reply);
            if (codec_.binaryRefused() && !binaryTold_) {
                binaryTold_ = true;
                warn("the server refused binary mode; a NUL that follows a carriage return is dropped");
            }
        } else
            data.assign((const char*)bytes, count);
        if (next_ > 0) {
            held_.erase(0, next_);
            next_ = 0;
        }
        size_t room = netText::heldBound - held_.size();
        if (data.size() > room) {
            data.resize(room);
            if (!overrunTold_)
                say(netText::overrun());
            overrunTold_ = true;
        }
        held_ += data;
        if (!reply.empty() && !closed_ && pending_.size() < pendingBound)
            queue(reply, pendingBound - pending_.size());
    }

    // Once the server has closed, the line is lost when nothing is held.
    void endIfClosedAndEmpty()
    {
        if (closed_ && next_ == held_.size())
            lose(netText::serverClosed(closedBy_ ? systemReason(closedBy_).c_str() : 0));
    }

    // Data bytes and requests of our own: kept whole. Only a caller that
    // ignores the line's status fills the queue, and then waits for room.
    void sendData(const std::string& bytes)
    {
        while (pending_.size() >= pendingBound) {
            long long left = lastProgressNs_ + stallBoundNs - nowNs();
            HANDLE handles[2] = {event_, ctrlEvent()};
            DWORD r = WaitForMultipleObjects(2, handles, FALSE, left > 0 ? (DWORD)(left / 1000000 + 1) : 0);
            if (r == WAIT_OBJECT_0 + 1)
                handlePendingCtrl();
            if (r == WAIT_OBJECT_0)
                inputSignalled();
            else
                flush(false);
        }
        queue(bytes, bytes.size());
    }

    void queue(const std::string& bytes, size_t limit)
    {
        if (waiting_ == 0)
            lastProgressNs_ = nowNs();
        size_t added = bytes.size() < limit ? bytes.size() : limit;
        pending_.append(bytes, 0, added);
        waiting_ += added;
        queued_ += added;
        flush(false);
    }

    // Hands on what the connection takes now and notes what still waits.
    // True when nothing does. A line whose waiting bytes have not fallen for
    // the bound is lost, unless `atEnd`: the caller then says what was not
    // taken, and a failure only ends the sending.
    bool flush(bool atEnd)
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

    // Everything up to the last data byte has been taken: what waits, if
    // anything, came after it.
    bool dataGone() const { return waiting_ <= queued_ - dataEnd_; }

    // What the system holds that the server has not acknowledged; 0 where
    // it cannot say.
    size_t unacknowledged()
    {
        unsigned long long count = 0;
        if (!acknowledgementKnown_ || !unacknowledgedBytes(socket_, handedOn_, count)) {
            acknowledgementKnown_ = false;
            return 0;
        }
        return (size_t)count;
    }

    // At the end: takes what came without a look at it.
    void dropInput()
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

    // Where the system cannot tell what the server acknowledged, the
    // server's own end of the connection, once ours has ended, tells that
    // it has read everything up to it. Within the bound; Ctrl-C ends it.
    bool awaitServerEnd()
    {
        long long deadline = nowNs() + stallBoundNs;
        dropInput();
        while (!closed_ && !broken_) {
            if (nowNs() >= deadline || !awaitAtEnd(deadline))
                return false;
        }
        return !broken_;
    }

    // One wait of the end's, for the connection until `untilNs`, taking and
    // dropping what comes. After a Ctrl-C the end has a moment left; false
    // once that is over.
    bool awaitAtEnd(long long untilNs)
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

    template <typename Done> bool awaitServer(Done done)
    {
        long long deadline = nowNs() + answerTimeoutNs;
        receive();
        while (!done()) {
            endIfClosedAndEmpty();
            long long left = deadline - nowNs();
            if (left <= 0)
                return false;
            HANDLE handles[2] = {event_, ctrlEvent()};
            DWORD r = WaitForMultipleObjects(2, handles, FALSE, (DWORD)(left / 1000000 + 1));
            if (r == WAIT_OBJECT_0 + 1)
                handlePendingCtrl();
            if (r == WAIT_OBJECT_0)
                inputSignalled();
        }
        return true;
    }

    [[noreturn]] void lose(const std::string& what)
    {
        lost_ = true;
        comFailed(com_, what.c_str(), 0);
    }

    void say(const std::string& what)
    {
        fprintf(stderr, "COM%d (%s): %s\n", com_.number, shownText(com_.standsFor.c_str()).c_str(), what.c_str());
    }

    bool warn(const char* what)
    {
        say(std::string("warning: ") + what);
        return true;
    }

    ComPort& com_;
    bool telnet_;
    SOCKET socket_ = INVALID_SOCKET;
    WSAEVENT event_ = WSA_INVALID_EVENT;
    TelnetCodec codec_;
    std::string held_; // data bytes, read up to next_
    size_t next_ = 0;
    std::string pending_;               // not yet taken by the connection
    unsigned long long handedOn_ = 0;   // what send() has taken in all
    unsigned long long queued_ = 0;     // what was queued in all
    unsigned long long dataEnd_ = 0;    // that count after the last data byte
    size_t waiting_ = 0;                // pending, and unacknowledged where known, at the last look
    long long lastProgressNs_ = 0;      // when that last fell, or began
    bool acknowledgementKnown_ = true;  // until the system says it cannot tell
    bool closeSeen_ = false;            // the connection told of its end; what is left is read first
    bool closed_ = false;               // the server has closed (closedBy_: with that error)
    int closedBy_ = 0;
    bool broken_ = false;               // at the end, the connection failed
    bool lost_ = false;
    bool finished_ = false;
    long long ctrlCutNs_ = -1;          // after a Ctrl-C: when the end is over
    bool overrunTold_ = false;
    bool binaryTold_ = false;
};

// Every way out closes the lines so that nothing written is dropped.
void finishAllAtExit()
{
    for (int i = 0; i < openLineCount; i++)
        openLines[i]->finishQuietly();
}

} // namespace

LineTransport* makeTcpLine(ComPort& com)
{
    return new NetLine(com, false);
}

LineTransport* makeRfc2217Line(ComPort& com)
{
    return new NetLine(com, true);
}
