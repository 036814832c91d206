#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

#include "tests/harness/console.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/temp_dir.h"

// hexsend-9600 on a pty console with a pty line, an empty hex file on its
// drive: after the board's prompt it goes straight to its terminal step.
class SoakLoader {
public:
    SoakLoader();

    harness::Console console; // what it shows; keys typed here
    harness::Pty line;        // the board's end is line.master()

    pid_t pid() const { return process_->pid(); }
    int finish();                                            // a key, then its exit status (-1 when it did not end)
    const std::string& errors() { return process_->errors(); } // its standard error so far

private:
    harness::TempDir drive_;
    std::unique_ptr<harness::Process> process_;
};
