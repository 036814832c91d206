#include "sim/board/key_terminal.h"

#include <cerrno>
#include <unistd.h>

KeyTerminal::~KeyTerminal()
{
    if (taken_)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

bool KeyTerminal::take()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0)
        return false;
    // A background job on its controlling terminal would be stopped for
    // touching it; a terminal that is not its controlling one is fine.
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground >= 0 && foreground != getpgrp())
        return false;
    termios keys = saved_;
    keys.c_lflag &= ~(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0)
        return false;
    taken_ = true;
    return true;
}

bool readResetKeys(bool resetButton, const std::function<void()>& reset)
{
    char buf[64];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        return false;
    for (ssize_t i = 0; i < n && resetButton; ++i)
        if (buf[i] == 'r' || buf[i] == 'R')
            reset();
    return true;
}
