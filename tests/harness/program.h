#pragma once
#include <map>
#include <string>
#include <sys/types.h>

#include "tests/harness/console.h"

namespace harness {

// The path of a built program (build/bin/<name>).
std::string programPath(const std::string& name);

// A built program running on a test console, its standard error captured
// apart. COM2..COM4 are empty unless the test names them.
class Process {
public:
    Process(const std::string& name, Console& console, std::map<std::string, std::string> env,
        const std::string& workDir = "");
    ~Process();

    // The exit status, 128+N when a signal N ended it, -1 when it was still
    // running after `timeoutMs` (it is then killed).
    int wait(int timeoutMs = 5000);
    bool running();
    void signal(int sig);
    const std::string& errors(); // standard error so far
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    int status_ = -2;
    std::string errors_;
};

} // namespace harness
