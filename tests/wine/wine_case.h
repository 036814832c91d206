#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/console.h"

namespace wine {

// Every case of the tier: skipped, and Wine never started, outside the
// tier's namespace.
class WineTier : public ::testing::Test {
protected:
    void SetUp() override;
};

// What the console shows as text (consoleText of all it received).
std::string shown(const harness::Console& console);

// Reads the console until what it shows holds `text` at or after `from`.
bool waitForShown(harness::Console& console, const std::string& text, int timeoutMs = 10000, size_t from = 0);

// The line's speed as `stty -F` reports it ("" when it cannot).
std::string sttySpeed(const std::string& path);

// The values of `s` as hex, for messages.
std::string hex(const std::string& s);

} // namespace wine
