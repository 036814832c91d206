#include "sim/board/byte_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

long long monotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

ByteLog::~ByteLog()
{
    if (fd_ >= 0)
        close(fd_);
}

bool ByteLog::open(const std::string& path, std::string& error)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    remark("boardsim byte log: one received byte per line, \"<usec> <hex byte>\", monotonic clock");
    return true;
}

void ByteLog::byte(long long atUs, unsigned char value)
{
    char line[48];
    std::snprintf(line, sizeof line, "%lld %02x\n", atUs, value);
    put(line);
}

void ByteLog::remark(const std::string& text) { put("# " + text + "\n"); }

void ByteLog::put(const std::string& line)
{
    if (fd_ < 0)
        return;
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}
