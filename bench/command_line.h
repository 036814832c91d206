#pragma once
#include <functional>
#include <string>
#include <vector>

// One option of a benchmark's command line: "--name VALUE", or "--name"
// alone when it takes no value (`set` then gets a null pointer).
struct BenchOption {
    const char* name;
    std::function<void(const char* value)> set;
    bool takesValue = true;
};

// Hands each option on the command line to its setter, in order; anything
// else prints "usage: PROGRAM `usage`" and ends the program with status 2.
void readOptions(int argc, char** argv, const std::vector<BenchOption>& options, const char* usage);

// This program's own path ("" when it cannot be told), and its folder:
// where the programs it measures were built alongside it.
std::string ownPath();
std::string ownFolder();
