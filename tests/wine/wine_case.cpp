/*
 * Holds what the Wine cases share: a check before each case that skips it outside the namespace,
 * and helpers that read the console and the line. The waiting helper renders the console's whole
 * output afresh on each round, so offsets into the shown text come from the same rendering.
 */
#include "tests/wine/wine_case.h"

#include <stdio.h>

#include "tests/wine/console_text.h"
#include "tests/wine/wine_program.h"

namespace wine {

void WineTier::SetUp()
{
    std::string why;
    if (!insideSafeNamespace(why))
        GTEST_SKIP() << "Wine is never run here: " << why;
}

std::string shown(const harness::Console& console)
{
    return consoleText(console.output());
}

// Looks before it checks the time, so even a timeout of 0 gets one look. A match must begin at
// `from` or later.
bool waitForShown(harness::Console& console, const std::string& text, int timeoutMs, size_t from)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    for (;;) {
        std::string now = shown(console);
        if (now.size() >= from && now.find(text, from) != std::string::npos)
            return true;
        if (harness::monotonicUs() >= end)
            return false;
        console.settle(20);
    }
}

// The path goes to a shell between single quotes, so it must not contain one.
std::string sttySpeed(const std::string& path)
{
    std::string command = "stty -F '" + path + "' speed 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return "";
    char buffer[64] = "";
    if (!fgets(buffer, sizeof buffer, p))
        buffer[0] = 0;
    pclose(p);
    std::string speed = buffer;
    while (!speed.empty() && (speed.back() == '\n' || speed.back() == ' '))
        speed.pop_back();
    return speed;
}

// The unsigned loop variable keeps 0xFE as "FE "; a negative char would print as FFFFFFFE. The
// buffer fits two digits, the space and the ending zero.
std::string hex(const std::string& s)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : s) {
        snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

} // namespace wine
