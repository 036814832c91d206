#pragma once
#include <stddef.h>
#include <string>

struct ComDevice;

// A TCP connection that carries one port's line. Every failure ends the
// program with one line naming the port and its address.
class NetSocket {
public:
    explicit NetSocket(const ComDevice& com) : com_(com) {}

    // Connects to the host:port after the scheme of the port's setting.
    void connect();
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
    // take at once waits here and goes out as it makes room (flush). A
    // connection that takes nothing for a while is a lost line.
    //
    // Data bytes and requests of our own: kept whole. Only a caller that
    // ignores the line's status can fill the queue, and then waits for room.
    void sendData(const std::string& bytes);
    // Answers to the server's negotiation: what does not fit in the queue is
    // dropped, as a server that sends and reads nothing cannot grow it.
    void sendAnswers(const std::string& bytes);
    // Hands on what the connection takes now.
    void flush();
    bool holdsOutput() const { return !pending_.empty(); }
    // While bytes wait: when the line counts as lost if none is taken.
    long long stuckDeadlineNs() const;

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

private:
    [[noreturn]] void sendFailed(int err);
    // Adds up to `limit` bytes of `bytes` to what waits, and sends what it can.
    void queue(const std::string& bytes, size_t limit);

    const ComDevice& com_;
    int fd_ = -1;
    void (*decode_)(void*, const unsigned char*, size_t) = 0;
    void* owner_ = 0;
    std::string pending_;       // not yet taken by the connection
    long long lastTakenNs_ = 0; // when it last took some, or the queue began
    std::string firstData_; // the start of the connection's data
    size_t dataCount_ = 0;
};
