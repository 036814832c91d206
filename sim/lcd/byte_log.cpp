#include "sim/lcd/byte_log.h"

#include <time.h>

namespace lcdsim {

ByteLog::~ByteLog()
{
    if (file_)
        std::fclose(file_);
}

bool ByteLog::open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "we");
    return file_ != nullptr;
}

void ByteLog::record(long long usec, std::uint8_t byte)
{
    if (!file_)
        return;
    std::fprintf(file_, "%lld %02x\n", usec, byte);
    std::fflush(file_);
}

long long monotonicUsec()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

} // namespace lcdsim
