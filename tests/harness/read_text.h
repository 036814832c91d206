#pragma once
#include <string>

namespace harness {

// A whole file (a program's redirected output, a /proc entry); "" when it
// cannot be read.
std::string readText(const std::string& path);

// A file of the project's sources by its path there ("README.md").
std::string sourceText(const std::string& path);

} // namespace harness
