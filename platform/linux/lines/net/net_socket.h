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
    // arrives; false when time ran out. Signals are acted on.
    bool awaitInput(long long deadlineNs);
    // Sends all of it, waiting while the connection is full.
    void sendAll(const std::string& bytes);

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

    const ComDevice& com_;
    int fd_ = -1;
    void (*decode_)(void*, const unsigned char*, size_t) = 0;
    void* owner_ = 0;
    std::string firstData_; // the start of the connection's data
    size_t dataCount_ = 0;
};
