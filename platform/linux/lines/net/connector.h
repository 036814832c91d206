#pragma once
#include <stddef.h>
#include <string>

struct ComPort;

// A connection that carries one port's line as a byte stream, over a
// connected socket: what every kind of connection shares. Each kind says how
// it reaches the server (dial). Every failure ends the program with one line
// naming the port and its address.
class Connector {
public:
    explicit Connector(const ComPort& com) : com_(com) {}
    virtual ~Connector() = default;

    // Reaches the server the port's setting names, once.
    void connect() { fd_ = dial(); }
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Takes what has arrived, at most `size` bytes, without waiting; 0 when
    // nothing has. The server ending the connection is the line's loss,
    // unless `afterClose`: the caller knows of it and takes what is left.
    size_t receive(unsigned char* buffer, size_t size, bool afterClose = false);
    // Waits (at most until `deadlineNs`, -1 for no limit) until something
    // arrives; false when time ran out. Signals are acted on, and what waits
    // to be sent goes out as the connection makes room.
    bool awaitInput(long long deadlineNs);

    // Nothing sent ever blocks the program: what the connection does not
    // take at once waits here and goes out as it makes room (flush). A byte
    // has gone only once the server has acknowledged it; a connection that
    // acknowledges nothing for the stall bound is a lost line (checkStall).
    //
    // Data bytes and requests of our own: kept whole, and the far end must
    // take them. Only a caller that ignores the line's status can fill the
    // queue, and then waits for room.
    void sendData(const std::string& bytes);
    // Answers to the server's negotiation: what does not fit in the queue is
    // dropped, as a server that sends and reads nothing cannot grow it.
    // Nothing waits for their acknowledgement but the stall rule.
    void sendAnswers(const std::string& bytes);
    // Hands on what the connection takes now.
    void flush();
    bool holdsOutput() const { return !pending_.empty(); }
    // Ends the program if something written has waited unacknowledged for
    // the stall bound, counted from the last acknowledgement.
    void checkStall();
    // While something written is unacknowledged: when the stall bound runs
    // out if nothing more is acknowledged; else -1. Asks the system nothing.
    long long stuckDeadlineNs() const;
    // Whether the server has acknowledged every data byte and request
    // written; checks the stall rule too.
    bool dataTaken();
    // While data bytes wait for their acknowledgement, when to look again:
    // no event tells of one, so the looks back off from a fraction of a
    // millisecond (a loopback or LAN round trip) to a few tens of them; -1
    // once all are taken.
    long long dataRecheckNs();
    // At an end: waits until every data byte is acknowledged, at most until
    // `untilNs` (-1: none) and never past the stall bound; returns how many
    // were not, after saying so once on standard error. `mayEnd`: a
    // connection found broken meanwhile ends the program as a lost line;
    // else that too is only counted. After it has given up once it waits no
    // more.
    size_t settle(long long untilNs, bool mayEnd);
    // Closes without a reset: written bytes acknowledged first (settle),
    // what waits to be read dropped, then our side shut and the socket
    // closed. Nothing for a line already lost.
    void finish(long long untilNs);

    // What the server sent so far counts as data bytes here (for telling a
    // server that turns us away with a line of text from one that was lost).
    void noteData(const std::string& data);

    // Turns what is still to be read into data bytes (noteData), once the
    // server has closed; until then a refused send could hide its last words.
    void onClosedInput(void (*decode)(void* owner, const unsigned char* bytes, size_t count), void* owner)
    {
        decode_ = decode;
        owner_ = owner;
    }

    // The server has closed the connection (`err`: with that error).
    [[noreturn]] void closedByServer(int err);
    // The same, when a poll found the connection hung up or in error.
    [[noreturn]] void hungUp();

protected:
    // A connected socket that does not block, to the server after the
    // scheme of the port's setting; ends the program when there is none.
    virtual int dial() = 0;

    // How many of the bytes handed on the server has not acknowledged yet
    // (`before`: how many it had not at the last look): the connection's
    // unsent and unacknowledged bytes (SIOCOUTQ).
    virtual unsigned long long unacknowledgedCount(int fd, unsigned long long before) const;

    // Waits for `events` on `fd` or a signal, until the deadline (-1: none);
    // false when time ran out. Signals are acted on.
    static bool awaitEvents(int fd, short events, long long deadlineNs, short& revents);

    const ComPort& com_;

private:
    [[noreturn]] void sendFailed(int err);
    // Ends the program: the line is lost, `what` says why.
    [[noreturn]] void lose(const std::string& what);
    // Adds up to `limit` bytes of `bytes` to what waits, and sends what it
    // can; `data`: the server must take them before a byte counts as gone.
    void queue(const std::string& bytes, size_t limit, bool data);
    // Reads the connection's unacknowledged count while anything may be
    // outstanding.
    void refresh();
    // When to look for an acknowledgement next, backing off.
    long long nextLookNs();
    size_t dataUnacknowledged() const { return dataEnd_ > acked_ ? size_t(dataEnd_ - acked_) : 0; }

    int fd_ = -1;
    void (*decode_)(void*, const unsigned char*, size_t) = 0;
    void* owner_ = 0;
    std::string pending_; // not yet taken by the connection
    // Counted in bytes of the stream we send.
    unsigned long long handedOn_ = 0; // taken by the connection
    unsigned long long dataEnd_ = 0;  // just past the last data byte or request
    unsigned long long acked_ = 0;    // acknowledged by the server, as last read
    bool outstanding_ = false;        // something may be unacknowledged
    long long progressNs_ = 0;        // the last acknowledgement, or the first byte after none
    long long recheckStepNs_ = 0;
    bool lost_ = false;   // told; the program is ending
    bool gaveUp_ = false; // settle ran out once
    std::string firstData_; // the start of the connection's data
    size_t dataCount_ = 0;
};

// Kinds of connection, one per way of reaching the server.
Connector* makeTcpConnector(const ComPort& com);  // host:port
Connector* makeUnixConnector(const ComPort& com); // a Unix-domain socket's path
