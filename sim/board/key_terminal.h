#pragma once
#include <functional>
#include <termios.h>

// The board's own terminal, taken key by key (no line editing, no echo;
// Ctrl-C still ends the board), so that a key can act as a reset button.
// Given back as it was when this goes.
class KeyTerminal {
public:
    KeyTerminal() = default;
    ~KeyTerminal();
    KeyTerminal(const KeyTerminal&) = delete;
    KeyTerminal& operator=(const KeyTerminal&) = delete;

    // False when standard input is no terminal the board may take: a pipe,
    // /dev/null, or its terminal while it runs in the background there.
    bool take();

private:
    termios saved_ {};
    bool taken_ = false;
};

// Reads what standard input has for the board; with `resetButton`, each r
// (or R) in it calls `reset`. False once standard input has ended.
bool readResetKeys(bool resetButton, const std::function<void()>& reset);
