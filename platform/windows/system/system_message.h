#pragma once
#include <string>

// Windows' own words for error `err` (GetLastError, WSAGetLastError), on
// one line, with its number.
std::string systemMessage(unsigned long err);
// The same for inside brackets: "words, error N".
std::string systemReason(unsigned long err);
