#pragma once
#include <string>

// A network line's address, as both desktop backends read it.

// "host:port" or "[v6 address]:port" after the scheme; false when the
// setting has no such form. `bracketed`: the host stood in brackets.
bool splitAddress(const char* setting, std::string& host, std::string& port, bool& bracketed);

// A port number 1..65535, or a service name such as "telnet". The resolver
// would take a larger number modulo 65536, and so reach another port.
bool usablePort(const std::string& port);
