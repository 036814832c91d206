#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace lcdtest {

// The built lcdsim, started with the given arguments in its own session.
// Standard output goes to `outFd` (a pty, say), or to a file in `dir`.
class LcdsimProcess {
public:
    LcdsimProcess(const std::vector<std::string>& args, const std::string& dir, int outFd = -1);
    ~LcdsimProcess();
    LcdsimProcess(const LcdsimProcess&) = delete;
    LcdsimProcess& operator=(const LcdsimProcess&) = delete;

    // Exit status, 128+N after signal N, -1 if still running after `timeoutMs`.
    int wait(int timeoutMs = 5000);
    void signal(int sig);
    std::string errors() const; // standard error so far
    std::string output() const; // standard output so far, when it went to a file

private:
    pid_t pid_ = -1;
    int status_ = -2;
    std::string dir_;
};

// A fresh directory, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
// Polls `path` every 10 ms until its content contains `text`; returns the
// last content read (empty if the file never appeared).
std::string waitForText(const std::string& path, const std::string& text, int timeoutMs = 5000);

} // namespace lcdtest
