#pragma once
#include <atomic>
#include <thread>

#include "tests/dos/line_peer.h"

namespace vmtest {

// A board that talks at a 9600-baud pace, a byte a millisecond, text
// without the loader's prompt or ":", for as long as the object lives.
class Chatter {
public:
    explicit Chatter(dostest::LinePeer& line);
    ~Chatter();
    Chatter(const Chatter&) = delete;
    Chatter& operator=(const Chatter&) = delete;

private:
    dostest::LinePeer& line_;
    std::atomic<bool> stop_ {false};
    std::thread talker_;
};

} // namespace vmtest
