#include "tests/dos/simulated_peer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dostest {

static std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SimulatedPeer::SimulatedPeer(const std::string& binary, int port, const std::vector<std::string>& options)
{
    std::string pattern = (fs::temp_directory_path() / "dospeer-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    std::vector<std::string> argv = {binary, "--tcp", "127.0.0.1:" + std::to_string(port), "--log", path("log")};
    for (std::string option : options) {
        size_t at = option.find("@DIR@");
        if (at != std::string::npos)
            option.replace(at, 5, dir_);
        argv.push_back(option);
    }
    process_ = std::make_unique<ChildProcess>(argv, std::vector<std::string>{}, path("stderr"));
}

SimulatedPeer::~SimulatedPeer()
{
    process_.reset();
    if (::testing::Test::HasFailure()) {
        std::cerr << "simulated peer's files kept in " << dir_ << "\n";
        return;
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

std::vector<LinePeer::Byte> SimulatedPeer::received() const
{
    std::vector<LinePeer::Byte> bytes;
    std::istringstream log(readWhole(path("log")));
    std::string line;
    while (std::getline(log, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        long long at;
        std::string hex;
        if (fields >> at >> hex)
            bytes.push_back({(unsigned char)std::stoi(hex, nullptr, 16), at});
    }
    return bytes;
}

std::string SimulatedPeer::receivedText() const
{
    std::string text;
    for (const LinePeer::Byte& b : received())
        text += (char)b.value;
    return text;
}

bool SimulatedPeer::waitForReceivedTail(const std::string& tail, int timeoutMs) const
{
    long long end = monotonicMs() + timeoutMs;
    for (;;) {
        std::string text = receivedText();
        if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            return true;
        if (monotonicMs() >= end)
            return false;
        usleep(10000);
    }
}

std::string SimulatedPeer::report() const
{
    return readWhole(path("stderr"));
}

bool SimulatedPeer::waitForReport(const std::string& text, int timeoutMs) const
{
    long long end = monotonicMs() + timeoutMs;
    while (report().find(text) == std::string::npos) {
        if (monotonicMs() >= end)
            return false;
        usleep(10000);
    }
    return true;
}

std::string stateField(const std::string& statePath, const std::string& name)
{
    std::istringstream lines(readWhole(statePath));
    std::string line, key = name + ": ";
    while (std::getline(lines, line))
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return "";
}

bool waitForStateField(const std::string& statePath, const std::string& name, const std::string& value,
    int timeoutMs)
{
    long long end = monotonicMs() + timeoutMs;
    while (stateField(statePath, name) != value) {
        if (monotonicMs() >= end)
            return false;
        usleep(10000);
    }
    return true;
}

} // namespace dostest
