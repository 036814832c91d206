#pragma once
#include <string>
#include <vector>

#include "tests/harness/program.h"

namespace lcdtest {

// The built lcdsim, started with the given arguments in its own session,
// standard error captured. Standard output goes to `outFd` (a pty, say), or
// to the file lcdsim.out in `dir`.
class LcdsimProcess : public harness::Process {
public:
    LcdsimProcess(const std::vector<std::string>& args, const std::string& dir, int outFd = -1);

    std::string output() const; // standard output so far, when it went to a file

private:
    std::string dir_;
};

// Polls `path` every 10 ms until its content contains `text`; returns the
// last content read (empty if the file never appeared).
std::string waitForText(const std::string& path, const std::string& text, int timeoutMs = 5000);

} // namespace lcdtest
