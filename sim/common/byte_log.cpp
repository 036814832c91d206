/*
 * Writes timed bytes and remarks as lines through put(), which drops them while no file is open.
 */
#include "sim/common/byte_log.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "sim/common/write_all.h"

namespace sim {

ByteLog::~ByteLog()
{
    if (fd_ >= 0)
        close(fd_);
}

bool ByteLog::open(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void ByteLog::byte(long long atUs, unsigned char value)
{
    char line[48];
    // Byte 0x0A arriving at 1500 becomes "1500 0a", always two hex digits.
    std::snprintf(line, sizeof line, "%lld %02x\n", atUs, value);
    put(line);
}

void ByteLog::remark(const std::string& text) { put("# " + text + "\n"); }

void ByteLog::put(const std::string& line)
{
    if (fd_ >= 0)
        writeAll(fd_, line);
}

} // namespace sim
