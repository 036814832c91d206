#pragma once
#include <poll.h>
#include <stddef.h>
#include <string>

#include "platform/linux/lines/line_transport.h"
#include "platform/linux/lines/net/net_socket.h"

// What the network transports share: the connection, and the data bytes
// taken off it but not yet read (decoded along with the commands around
// them, or left when the server closed). Each kind says how the bytes on
// the wire hold its data bytes.
class NetLine : public LineTransport {
public:
    explicit NetLine(ComPort& com);

    // Every end closes each network line without a reset (NetSocket::finish):
    // a normal one, a lost line elsewhere, and a signal, which allows for
    // that wait in its own bound. At most `untilNs` (-1: the stall bound only).
    static void finishAll(long long untilNs);

    bool isOpen() const override { return socket_.isOpen(); }
    int pollFd() const override { return socket_.fd(); }
    // Timed by the line model and by the server: a byte has left once it is
    // acknowledged.
    bool outputDrained() override { return socket_.dataTaken(); }
    bool reportsOutputQueue() const override { return true; }
    bool confirmsOutput() const override { return true; }
    long long outputRecheckNs() override { return socket_.dataRecheckNs(); }
    size_t awaitOutputTaken() override { return socket_.settle(-1, true); }
    bool holdsInput() const override { return next_ < held_.size(); }
    short hangUpEvents() const override { return closed_ ? 0 : POLLRDHUP; }
    void farSideClosed() override;
    void hungUp() override { socket_.hungUp(); }
    short outputEvents() const override { return socket_.holdsOutput() ? POLLOUT : 0; }
    void outputRoom() override
    {
        socket_.flush();
        socket_.checkStall();
    }
    long long outputDeadlineNs() const override { return socket_.stuckDeadlineNs(); }

protected:
    // The data bytes among `bytes` off the wire; what must go back to the
    // server is appended to `reply`.
    virtual std::string decode(const unsigned char* bytes, size_t count, std::string& reply) = 0;

    // Decodes `bytes` and holds their data bytes for reading, as many as a
    // UART's buffer would: past that they are dropped, with one warning.
    void hold(const unsigned char* bytes, size_t count, std::string& reply);
    // Once the server has closed, the line is lost when nothing is held.
    void endIfClosedAndEmpty();
    // Hands on the next held byte; false when none is.
    bool takeHeld(unsigned char& byte);

    NetSocket socket_;
    ComPort& com_;
    bool closed_ = false; // the server has closed; only what is held is left
    std::string held_;    // data bytes, read up to next_
    size_t next_ = 0;
    bool overrun_ = false; // told
};
