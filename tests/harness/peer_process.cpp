#include "tests/harness/peer_process.h"

#include <signal.h>
#include <stdexcept>
#include <unistd.h>

#include "tests/harness/read_text.h"

namespace harness {

namespace {

std::vector<std::string> commandOf(const std::string& name, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {programPath(name)};
    if (access(command[0].c_str(), X_OK) != 0)
        throw std::runtime_error(command[0] + " is not built");
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

} // namespace

PeerProcess::PeerProcess(
    const std::string& name, const std::vector<std::string>& args, const std::string& linkFile, int in)
    : Process(commandOf(name, args), {}, in, -1)
{
    // The link file appears whole (it is renamed into place).
    long long end = monotonicUs() + 5000000;
    while (!linkFile.empty()) {
        std::string link = readText(linkFile);
        linePath_ = link.substr(0, link.find('\n'));
        if (!linePath_.empty())
            break;
        if (monotonicUs() >= end || !running())
            throw std::runtime_error(name + " did not tell its line: " + errors());
        usleep(2000);
    }
}

PeerProcess::~PeerProcess()
{
    signal(SIGTERM);
    wait(2000);
}

} // namespace harness
