#include "tests/harness/console.h"

namespace harness {

Console::Console()
{
    // A terminal as a user has it (line editing, echo, Ctrl-C and the other
    // signal keys, Ctrl-S/Ctrl-Q flow control), but without output
    // processing, so the test sees the program's bytes unchanged.
    termios tio;
    tcgetattr(pty_.slave(), &tio);
    tio.c_lflag |= ISIG | ICANON | ECHO;
    tio.c_iflag |= IXON;
    tio.c_oflag &= ~OPOST;
    tcsetattr(pty_.slave(), TCSANOW, &tio);
}

void Console::type(const std::string& keys)
{
    pty_.send(keys);
}

bool Console::waitFor(const std::string& text, int timeoutMs, size_t from)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (output_.find(text, from) == std::string::npos) {
        long long left = (end - monotonicUs()) / 1000;
        if (left <= 0)
            return false;
        if (!readAvailable(pty_.master(), output_, left > 20 ? 20 : (int)left) &&
            output_.find(text, from) == std::string::npos)
            return false;
    }
    return true;
}

void Console::settle(int ms)
{
    readAvailable(pty_.master(), output_, ms);
}

std::string Console::unread(int timeoutMs)
{
    std::string left;
    readAvailable(pty_.slave(), left, timeoutMs);
    return left;
}

termios Console::settings() const
{
    termios tio;
    tcgetattr(pty_.slave(), &tio);
    return tio;
}

} // namespace harness
