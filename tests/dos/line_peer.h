#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/line.h"

namespace dostest {

// The far end of the emulated PC's COM1, played by the test over loopback
// TCP: every byte the PC sends is kept with its arrival time on this side.
class LinePeer {
public:
    using Byte = harness::Line::Byte; // arrival time on the monotonic clock

    // Connects to 127.0.0.1:`port`, retrying until `timeoutMs` has passed.
    LinePeer(int port, int timeoutMs);
    ~LinePeer();
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;

    void send(const std::string& bytes);
    // Waits until at least `count` bytes have come, or `timeoutMs` passed.
    bool waitForBytes(size_t count, int timeoutMs);
    // Waits until what has come ends with `tail`.
    bool waitForTail(const std::string& tail, int timeoutMs);
    std::vector<Byte> received() const;
    std::string receivedText() const;

private:
    void readLoop();

    int socket_ = -1;
    int wakeUp_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Byte> received_;
    bool closed_ = false;
    std::thread reader_;
};

} // namespace dostest
