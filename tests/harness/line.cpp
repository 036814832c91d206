#include "tests/harness/line.h"

#include <errno.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace harness {

Line::Line()
{
    pty_.makeRaw();
}

void Line::send(const std::string& bytes)
{
    if (write(pty_.master(), bytes.data(), bytes.size()) != (ssize_t)bytes.size())
        throw std::runtime_error("cannot send on the line");
}

void Line::collect(int ms)
{
    pollfd p = {pty_.master(), POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return;
    unsigned char buffer[4096];
    ssize_t n = read(pty_.master(), buffer, sizeof buffer);
    long long now = monotonicUs();
    for (ssize_t i = 0; i < n; i++)
        received_.push_back({buffer[i], now});
}

bool Line::waitForBytes(size_t count, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (received_.size() < count) {
        long long left = (end - monotonicUs()) / 1000;
        if (left <= 0)
            return false;
        collect(left > 20 ? 20 : (int)left);
    }
    return true;
}

void Line::settle(int ms)
{
    long long end = monotonicUs() + ms * 1000LL;
    for (long long left = ms; left > 0; left = (end - monotonicUs()) / 1000)
        collect((int)left);
}

std::string Line::receivedText() const
{
    std::string text;
    for (const Byte& b : received_)
        text += (char)b.value;
    return text;
}

termios Line::settings() const
{
    termios tio;
    tcgetattr(pty_.slave(), &tio);
    return tio;
}

unsigned baudOf(const termios& tio)
{
    switch (cfgetospeed(&tio)) {
    case B110: return 110;
    case B150: return 150;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    default: return 0;
    }
}

} // namespace harness
