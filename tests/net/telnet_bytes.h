#pragma once
#include <initializer_list>
#include <string>

namespace nettest {

// Telnet's commands and the options the tests meet, as bytes on the wire.
const char IAC = '\xFF', DONT = '\xFE', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA', SE = '\xF0';
const char NOP = '\xF1';
// ECHO_OPTION, as termios.h has an ECHO of its own.
const char BINARY = 0, ECHO_OPTION = 1, SGA = 3, TERMINAL_TYPE = 24, COM_PORT = 44;

inline std::string bytes(std::initializer_list<char> list)
{
    return std::string(list);
}

} // namespace nettest
