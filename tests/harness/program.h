#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/harness/console.h"

namespace harness {

// The path of a built program (build/bin/<name>), or of its stand-in in
// $SERIALLINK_PROGRAM_DIR when that folder has one.
std::string programPath(const std::string& name);

// How a program is started, besides its command, environment, standard
// input and output.
struct StartOptions {
    int err = -1;          // standard error; -1: a pipe, read with errors()
    std::string workDir;   // "" for the test's own
    int ignoredSignal = 0; // one it starts with ignored, as under nohup
    bool asJob = false;    // in a process group of the test's session, as a
                           // shell runs a job (Ctrl-Z can stop it); else in
                           // a session of its own
    bool onItsTerminal = false; // in a session of its own with `in` (a
                           // pty) as its terminal, as a shell runs it: the
                           // keys the terminal makes signals of reach it
};

// A program the test (or a benchmark) runs. COM1..COM4 are empty unless
// `env` names them, so that nothing reaches a port by accident. Killed if
// still running at the end.
class Process {
public:
    // `command[0]` is the program's path; `in` and `out` are its standard
    // input and output (-1: /dev/null).
    Process(const std::vector<std::string>& command, std::map<std::string, std::string> env, int in, int out,
        const StartOptions& options = {});
    // A built program on a test console, standard error captured apart.
    Process(const std::string& name, Console& console, std::map<std::string, std::string> env,
        const std::string& workDir = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit status, 128+N when a signal N ended it, -1 when it was still
    // running after `timeoutMs` (it is then killed).
    int wait(int timeoutMs = 5000);
    bool running();
    void signal(int sig);
    const std::string& errors(); // standard error so far, when captured
    bool waitForErrors(const std::string& text, int timeoutMs = 3000);
    pid_t pid() const { return pid_; }
    long long endedUs() const { return endedUs_; } // monotonic, once it has ended
    // Processor time (user and system) in seconds: so far while it runs,
    // the whole run's once it has ended.
    double cpuSeconds() const;

private:
    // Kills and reaps it while it runs; removes the lock files it could not.
    void killNow();

    pid_t pid_ = -1;
    int errFd_ = -1;
    int status_ = -2;
    long long endedUs_ = 0;
    double cpuAtEnd_ = 0;
    std::string errors_;
};

} // namespace harness
