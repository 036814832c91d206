#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// One start of a program, counted from its exec: the processor time and
// page faults it costs until it has shown `until` on its terminal and
// sleeps in its first wait (then it is killed), or until it ends by itself
// (`until` empty).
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
};

struct StartUpFigures {
    bool ran = false;
    double cpuUs = 0; // user + system
    long faults = 0;  // minor + major
};

// `beforeExec` runs while the child is held (a tracer to attach to it).
StartUpFigures runStartUp(const StartUpRun& run, const std::function<void(pid_t)>& beforeExec = nullptr);
