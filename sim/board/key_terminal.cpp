#include "sim/board/key_terminal.h"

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
