#pragma once
#include <stdio.h>

#include <string>
#include <vector>

// What a program's command line asks for, read alike on every target that
// has one. The arguments stand for settings the program already has: PORT
// for what COM1 names, the loader's FILE for d:\file.hex.
enum class CommandAction { run, help, version, list, refuse };

struct CommandLineAnswer {
    CommandAction action = CommandAction::run;
    const char* port = 0;        // -p PORT
    const char* file = 0;        // the loader's FILE
    long long promptWaitMs = -1; // --prompt-wait SECONDS
    long long quietEndMs = -1;   // --quiet-end SECONDS
    long long timeoutMs = -1;    // --timeout SECONDS
    bool expectGiven = false;    // --expect TEXT
    std::string expectText;      // its bytes, escapes turned
    std::vector<std::string> failTexts; // each --fail TEXT, as bytes
    bool progress = false;       // --progress
    std::string refusal;         // why, when refused
};

// `loader`: the program takes FILE, the two waits and what ends its run.
// `helpConvention`: an argument taken as --help ("/?"), or 0.
CommandLineAnswer readCommandLine(int argc, char** argv, bool loader, const char* helpConvention);

// The forms that work, for a refusal and the top of --help.
void printUsage(FILE* out, const char* program, bool loader, const char* helpConvention);
