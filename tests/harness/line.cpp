#include "tests/harness/line.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/linux/system/termios_speeds.h"
#include "tests/harness/lock_file.h"

namespace harness {

Line::Line()
{
    pty_.makeRaw();
}

Line::~Line()
{
    pid_t owner = lockOwner(path());
    if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH)
        unlink(lockFileOf(path()).c_str());
}

void Line::send(const std::string& bytes)
{
    pty_.send(bytes);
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
    return textOf(received_);
}

termios Line::settings() const
{
    termios tio;
    tcgetattr(pty_.slave(), &tio);
    return tio;
}

std::string textOf(const std::vector<Line::Byte>& bytes, size_t from)
{
    std::string text;
    for (size_t i = from; i < bytes.size(); i++)
        text += (char)bytes[i].value;
    return text;
}

unsigned baudOf(const termios& tio)
{
    return termiosBaud(cfgetospeed(&tio));
}

} // namespace harness
