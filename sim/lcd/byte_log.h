#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace lcdsim {

// Every byte received, one line each: "<usec> <hex byte>", the arrival time
// on the monotonic clock. Flushed per line so that a reader sees it at once.
class ByteLog {
public:
    ByteLog() = default;
    ~ByteLog();
    ByteLog(const ByteLog&) = delete;
    ByteLog& operator=(const ByteLog&) = delete;

    bool open(const std::string& path);
    void record(long long usec, std::uint8_t byte);

private:
    std::FILE* file_ = nullptr;
};

long long monotonicUsec();

} // namespace lcdsim
