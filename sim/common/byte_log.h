#pragma once
#include <string>

namespace sim {

// Every byte a simulated peer receives, one line each: "<usec> <hex byte>",
// the arrival time in microseconds on the monotonic clock (monotonicUs()).
// Lines starting with '#' are remarks. Written with one write() per line, so
// a test can read it while the peer runs.
class ByteLog {
public:
    ByteLog() = default;
    ~ByteLog();
    ByteLog(const ByteLog&) = delete;
    ByteLog& operator=(const ByteLog&) = delete;

    // Creates (or empties) the file; false with errno set when it cannot.
    bool open(const std::string& path);
    // Both do nothing while the log is not open.
    void byte(long long atUs, unsigned char value);
    void remark(const std::string& text);

private:
    void put(const std::string& line);
    int fd_ = -1;
};

} // namespace sim
