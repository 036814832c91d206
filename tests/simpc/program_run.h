#pragma once
// Running a program's entry routine (or any code above the seam) on the
// simulated PC, as if it had just been loaded.

#include <string>

namespace simpc {

struct Run {
    int status = -1;  // what the entry routine returned
    std::string out;  // standard output
    std::string err;  // standard error
    std::string halt; // why the simulated PC ended the run, empty if it did not
};

// Runs `entry` with standard output and error captured. A run that the
// simulated PC has to end (a wait nothing will satisfy) comes back with
// `halt` set instead of hanging.
Run runProgram(int (*entry)());

// For a death test's statement: standard output is dropped, and at the
// program's exit standard error gets one more line, "simulated line got: "
// with the bytes sent in hex (or "nothing"), so the expected message can
// pin down what went out before the end.
int runToExit(int (*entry)());

// "FE 01" for the bytes FE 01; "nothing" when empty.
std::string hex(const std::string& bytes);

} // namespace simpc
