#pragma once
#include <winsock2.h>

#include <stddef.h>
#include <functional>
#include <string>

#include "platform/windows/lines/line_transport.h"

struct ComPort;

// A connection over Winsock that carries one port's line as a byte stream:
// what every kind of connection shares. Each kind says how it reaches the
// server (dial). Every failure ends the program with one line naming the
// port and its address.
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
// waits in a queue here and goes out as it makes room. Written bytes that
// wait (in the queue, or unacknowledged where that is known) for the bound
// without any being taken lose the line.
class Connector {
public:
    explicit Connector(ComPort& com) : com_(com) {}
    virtual ~Connector() = default;

    // Reaches the server the port's setting names, once; from then on the
    // socket does not block and event() tells of it.
    void connect();
    bool isOpen() const { return socket_ != INVALID_SOCKET; }
    // The line was lost, or finished at the program's end: it stays closed.
    bool ended() const { return lost_ || finished_; }
    // Signalled when input may have come, room to send, or the server's end.
    HANDLE event() const { return event_; }

    // What the event told: the server's end is noted (closeSeen), a failure
    // ends the program.
    void takeEvents();
    // The connection told of its end; what is left is read first.
    bool closeSeen() const { return closeSeen_; }
    // Takes what has arrived, up to a budget, without waiting: each piece to
    // `take`. Notes when the server has closed.
    void receive(const std::function<void(const unsigned char*, size_t)>& take);
    bool closed() const { return closed_; }
    // The server has closed and nothing is left: the line is lost.
    [[noreturn]] void closedByServer();

    // Data bytes and requests of our own: kept whole. Only a caller that
    // ignores the line's status fills the queue, and then waits for room;
    // `inputCame` takes what the event tells meanwhile.
    void sendData(const std::string& bytes, const std::function<void()>& inputCame);
    // What was queued so far is data the server must take (dataGone).
    void markDataEnd() { dataEnd_ = queued_; }
    // Answers to the server's negotiation: past the queue's bound dropped,
    // as a server that asks and reads nothing cannot grow it.
    void sendAnswers(const std::string& bytes);
    // Hands on what the connection takes now and notes what still waits.
    // True when nothing does. A line whose waiting bytes have not fallen for
    // the bound is lost, unless `atEnd`: the caller then says what was not
    // taken, and a failure only ends the sending.
    bool flush(bool atEnd);
    // Everything up to the last data byte has been taken: what waits, if
    // anything, came after it.
    bool dataGone() const { return waiting_ <= queued_ - dataEnd_; }
    // While its output waits: how soon to ask again.
    long long outputPollNs() const;
    // When it wants a look even if nothing came: while what it was given
    // waits to go out. -1 for never.
    long long attentionDueNs();
    // At the program's end: waits, bounded, for the server to take what was
    // written, then closes without a reset.
    LineTransport::Delivery finish();

protected:
    // A connected socket to the server after the scheme of the port's
    // setting; ends the program when there is none.
    virtual SOCKET dial() = 0;

    ComPort& com_;

private:
    [[noreturn]] void lose(const std::string& what);
    void queue(const std::string& bytes, size_t limit);
    // What the system holds that the server has not acknowledged; 0 where
    // it cannot say.
    size_t unacknowledged();
    // At the end: takes what came without a look at it.
    void dropInput();
    // Where the system cannot tell what the server acknowledged, the
    // server's own end of the connection, once ours has ended, tells that
    // it has read everything up to it. Within the bound; Ctrl-C ends it.
    bool awaitServerEnd();
    // One wait of the end's, for the connection until `untilNs`, taking and
    // dropping what comes. After a Ctrl-C the end has a moment left; false
    // once that is over.
    bool awaitAtEnd(long long untilNs);

    SOCKET socket_ = INVALID_SOCKET;
    WSAEVENT event_ = WSA_INVALID_EVENT;
    std::string pending_;               // not yet taken by the connection
    unsigned long long handedOn_ = 0;   // what send() has taken in all
    unsigned long long queued_ = 0;     // what was queued in all
    unsigned long long dataEnd_ = 0;    // that count after the last data byte
    size_t waiting_ = 0;                // pending, and unacknowledged where known, at the last look
    long long lastProgressNs_ = 0;      // when that last fell, or began
    bool acknowledgementKnown_ = true;  // until the system says it cannot tell
    bool closeSeen_ = false;
    bool closed_ = false;               // the server has closed (closedBy_: with that error)
    int closedBy_ = 0;
    bool broken_ = false;               // at the end, the connection failed
    bool lost_ = false;
    bool finished_ = false;
    long long ctrlCutNs_ = -1;          // after a Ctrl-C: when the end is over
};

// Kinds of connection, one per way of reaching the server.
Connector* makeTcpConnector(ComPort& com); // host:port
