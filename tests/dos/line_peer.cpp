/*
 * Connects to a loopback port and collects what arrives there on a background thread. That thread
 * appends to received_ and sets closed_ under mutex_, then signals arrived_; the wait functions
 * sleep on that condition, and readers get a copy made under the same lock. Sending bypasses all
 * this and writes to the socket from the caller's thread.
 */
#include "tests/dos/line_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace dostest {

static long long nowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

LinePeer::LinePeer(int port, int timeoutMs)
{
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    long long end = nowUs() + timeoutMs * 1000LL;
    for (;;) {
        socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            break;
        // Each attempt gets a fresh socket, as POSIX leaves a socket's state unspecified after a
        // failed connect. The deadline is checked after the attempt, so even a timeout of 0 tries
        // once.
        close(socket_);
        socket_ = -1;
        if (nowUs() >= end)
            throw std::runtime_error("no connection to the emulated PC's COM1 on port " + std::to_string(port));
        usleep(10000);
    }
    int one = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (pipe(wakeUp_) != 0)
        throw std::runtime_error("pipe");
    // Started last, because the loop uses both socket_ and wakeUp_ from its first pass.
    reader_ = std::thread([this] { readLoop(); });
}

LinePeer::~LinePeer()
{
    // The byte makes the reader's poll return. The join must precede the closes, since the thread
    // still uses these descriptors.
    if (write(wakeUp_[1], "x", 1) < 0) {
    }
    reader_.join();
    close(wakeUp_[0]);
    close(wakeUp_[1]);
    close(socket_);
}

void LinePeer::readLoop()
{
    for (;;) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wakeUp_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        unsigned char buf[256];
        ssize_t n = read(socket_, buf, sizeof buf);
        // Taken before the lock, so waiting for mutex_ doesn't delay the stamp. Bytes from one
        // read share it.
        long long at = nowUs();
        std::lock_guard<std::mutex> lock(mutex_);
        if (n <= 0) {
            closed_ = true;
            arrived_.notify_all();
            return;
        }
        for (ssize_t i = 0; i < n; i++)
            received_.push_back({buf[i], at});
        arrived_.notify_all();
    }
}

void LinePeer::send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(socket_, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("the emulated PC's COM1 closed the connection");
        done += n;
    }
}

bool LinePeer::waitForBytes(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // closed_ ends the wait early, so the count is checked again: 2 of 3 bytes and then a close
    // give false without sitting out the timeout.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
        [&] { return received_.size() >= count || closed_; })
        && received_.size() >= count;
}

bool LinePeer::waitForTail(const std::string& tail, int timeoutMs)
{
    auto endsWithTail = [&] {
        if (received_.size() < tail.size())
            return false;
        // The cast matters where char is signed: 0xFE would compare as -2 against 254.
        for (size_t i = 0; i < tail.size(); i++)
            if (received_[received_.size() - tail.size() + i].value != (unsigned char)tail[i])
                return false;
        return true;
    };
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return endsWithTail() || closed_; })
        && endsWithTail();
}

std::vector<LinePeer::Byte> LinePeer::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::string LinePeer::receivedText() const
{
    std::string text;
    for (const Byte& b : received())
        text += (char)b.value;
    return text;
}

} // namespace dostest
