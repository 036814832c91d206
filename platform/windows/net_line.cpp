// A port on the network over Winsock: raw TCP (every byte as it is), or
// telnet with the COM port option (RFC 2217), where the server sets its
// serial line to what the program asks for.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/common/shown_text.h"
#include "platform/common/telnet_codec.h"
#include "platform/windows/clock.h"
#include "platform/windows/com_ports.h"
#include "platform/windows/ctrl_events.h"

namespace {

// How long the server may take to agree to the option or to answer the
// settings before we go on without its word.
const long long answerTimeoutNs = 3 * 1000000000LL;
// What a line holds for the program at most; past it, bytes are dropped
// as a UART overruns.
const size_t heldLimit = 64 * 1024;

void startWinsock()
{
    static bool started = false;
    if (!started) {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
}

class NetLine : public LineTransport {
public:
    NetLine(ComPort& com, bool telnet) : com_(com), telnet_(telnet) {}

    bool isOpen() const override { return socket_ != INVALID_SOCKET; }

    void open() override
    {
        if (isOpen())
            return;
        connectToServer();
        if (telnet_)
            sendAll(codec_.opening());
    }

    bool setUp(const LineParams& wanted, LineParams& kept) override
    {
        if (!telnet_)
            return true; // the line's speed and framing belong to whoever serves the port
        if (!awaitServer([&] { return codec_.comPortSettled(); }))
            return warn("the server did not take up the COM port option; the line keeps its settings");
        if (!codec_.comPortAgreed())
            return warn("the server refuses to set the line (no COM port option); it keeps its settings");
        sendAll(codec_.setLine(wanted));
        if (!awaitServer([&] { return codec_.lineAnswered(); }))
            return warn("the server did not confirm the line settings");
        kept = codec_.taken();
        return kept.baud == wanted.baud && kept.dataBits == wanted.dataBits && kept.parity == wanted.parity &&
               kept.stopBits == wanted.stopBits;
    }

    bool dataWaiting() override
    {
        if (next_ == held_.size() && WaitForSingleObject(event_, 0) == WAIT_OBJECT_0)
            inputSignalled();
        endIfClosedAndEmpty();
        return next_ < held_.size();
    }

    bool readByte(unsigned char& byte) override
    {
        if (!dataWaiting())
            return false;
        byte = (unsigned char)held_[next_++];
        if (next_ == held_.size()) {
            held_.clear();
            next_ = 0;
        }
        return true;
    }

    void writeByte(unsigned char byte) override
    {
        std::string wire;
        if (telnet_)
            TelnetCodec::escape(byte, wire);
        else
            wire.assign(1, (char)byte);
        sendAll(wire);
    }

    HANDLE inputEvent() const override { return event_; }

    void inputSignalled() override
    {
        WSANETWORKEVENTS events;
        if (WSAEnumNetworkEvents(socket_, event_, &events) != 0)
            comFailed(com_, "line lost", WSAGetLastError());
        receiveAll();
        endIfClosedAndEmpty();
    }

private:
    void connectToServer()
    {
        startWinsock();
        std::string address = com_.name.substr(com_.name.find("://") + 3);
        std::string host, port;
        size_t colon = address.rfind(':');
        if (colon == std::string::npos || colon + 1 == address.size())
            comFailed(com_, "cannot connect: the address must have the form host:port", 0);
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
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
        BOOL on = TRUE;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, (const char*)&on, sizeof on);
        event_ = WSACreateEvent();
        // From here on the socket does not block: the waits watch the event.
        if (event_ == WSA_INVALID_EVENT || WSAEventSelect(socket_, event_, FD_READ | FD_CLOSE) != 0)
            comFailed(com_, "cannot connect", WSAGetLastError());
    }

    // Takes everything that has arrived, without waiting.
    void receiveAll()
    {
        for (;;) {
            unsigned char buffer[512];
            int n = recv(socket_, (char*)buffer, sizeof buffer, 0);
            if (n > 0) {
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
            if (err == WSAECONNRESET || err == WSAECONNABORTED) {
                closed_ = true;
                return;
            }
            comFailed(com_, "line lost", (unsigned long)err);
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
        if (held_.size() - next_ + data.size() > heldLimit) {
            if (!overrunTold_)
                fprintf(stderr, "COM%d (%s): warning: bytes dropped; the program does not read them fast enough\n",
                    com_.number, shownText(com_.name.c_str()).c_str());
            overrunTold_ = true;
            size_t room = heldLimit - (held_.size() - next_);
            data.resize(room < data.size() ? room : data.size());
        }
        held_ += data;
        if (!reply.empty() && !closed_)
            sendAll(reply);
    }

    // Once the server has closed, the line is lost when nothing is held.
    void endIfClosedAndEmpty()
    {
        if (closed_ && next_ == held_.size())
            comFailed(com_, "line lost: the server closed the connection", 0);
    }

    void sendAll(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            int n = send(socket_, bytes.data() + done, (int)(bytes.size() - done), 0);
            if (n > 0) {
                done += (size_t)n;
                continue;
            }
            int err = WSAGetLastError();
            if (err != WSAEWOULDBLOCK)
                comFailed(com_, "line lost", (unsigned long)err);
            // Full: wait until it takes more, still ending on Ctrl-C.
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(socket_, &writable);
            timeval step = {0, 50000};
            select(0, 0, &writable, 0, &step);
            handlePendingCtrl();
        }
    }

    template <typename Done> bool awaitServer(Done done)
    {
        long long deadline = nowNs() + answerTimeoutNs;
        receiveAll();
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

    bool warn(const char* what)
    {
        fprintf(stderr, "COM%d (%s): warning: %s\n", com_.number, shownText(com_.name.c_str()).c_str(), what);
        return true;
    }

    ComPort& com_;
    bool telnet_;
    SOCKET socket_ = INVALID_SOCKET;
    WSAEVENT event_ = WSA_INVALID_EVENT;
    TelnetCodec codec_;
    std::string held_; // data bytes, read up to next_
    size_t next_ = 0;
    bool closed_ = false;
    bool overrunTold_ = false;
    bool binaryTold_ = false;
};

} // namespace

LineTransport* makeTcpLine(ComPort& com)
{
    return new NetLine(com, false);
}

LineTransport* makeRfc2217Line(ComPort& com)
{
    return new NetLine(com, true);
}
