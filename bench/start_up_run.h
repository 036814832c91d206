#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Where one start is counted to, from its exec.
enum class StartUpEnd {
    // Its end (a peer, --help).
    ownEnd,
    // Asleep in its first wait, `until` and the rest of its line on the
    // terminal; then it is killed.
    firstWait,
    // The write to the terminal after which it shows `until` and the rest of
    // its line, done; then it is killed, held there by a tracer. Only writes
    // to standard output of `reportMinBytes` or more stop the program (a
    // seccomp filter, installed before the exec, hands them to the tracer),
    // so a report written in several writes costs no more stops than one
    // written in one; a peer run this way (`until` empty) carries the same
    // filter but is never stopped.
    report,
};

// One start of a program, counted from its exec: the processor time and
// page faults it costs until the end point.
//
// The child is held between fork and exec until the parent has read what
// it used so far (/proc), which is then taken off wait4's figures: what is
// left is the program's own, as a task-clock from exec would count it.
struct StartUpRun {
    std::vector<std::string> command; // [0] the program's path
    std::vector<std::string> env;     // "NAME=value", the whole environment
    int terminal = -1;                // its standard input, output and error
    int terminalReader = -1;          // the terminal's far end, read and kept
    std::string until;
    StartUpEnd end = StartUpEnd::ownEnd;
    unsigned reportMinBytes = 18; // strlen("Anzahl der Ports: ")
};

struct StartUpFigures {
    bool ran = false;
    double cpuUs = 0; // user + system
    long faults = 0;  // minor + major
};

// `beforeExec` runs while the child is held (a tracer to attach to it).
StartUpFigures runStartUp(const StartUpRun& run, const std::function<void(pid_t)>& beforeExec = nullptr);
