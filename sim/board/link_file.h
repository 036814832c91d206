#pragma once
#include <string>

// Tells a script where the line is: `text` goes to a temporary name first and
// is renamed to `path`, so whoever waits for `path` never reads half of it.
bool writeLinkFile(const std::string& path, const std::string& text, std::string& error);
