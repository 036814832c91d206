#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace dostest {

// A helper program (Xvfb, DOSBox, xdotool) started by a test. Its output
// goes to a log file; it never outlives the object.
class ChildProcess {
public:
    // `argv[0]` is looked up in PATH. `keepFd`, when >= 0, is handed to the
    // child as descriptor 3.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
        const std::string& logPath, int keepFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True once it has ended (within `timeoutMs`); its status is then known.
    bool waitExit(int timeoutMs);
    bool running();
    // Exit code, or 128+N after signal N.
    int status() const { return status_; }
    // SIGTERM, then SIGKILL if it does not go within a second.
    void stop();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a short command to its end, killed after `timeoutMs`. True when it
// ended with status 0; its standard output then goes to `output`.
bool runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
    int timeoutMs, std::string* output = nullptr);

long long monotonicMs();

} // namespace dostest
