#pragma once
#include <string>

// Every byte the board receives, one line each: "<usec> <hex byte>", the
// arrival time in microseconds on the monotonic clock. Lines starting with
// '#' are remarks (what the log is, the line settings when they change).
// Written with one write() per line, so a test can read it while the board runs.
class ByteLog {
public:
    ByteLog() = default;
    ~ByteLog();
    ByteLog(const ByteLog&) = delete;
    ByteLog& operator=(const ByteLog&) = delete;

    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    void byte(long long atUs, unsigned char value);
    void remark(const std::string& text);

private:
    void put(const std::string& line);
    int fd_ = -1;
};

long long monotonicUs();
