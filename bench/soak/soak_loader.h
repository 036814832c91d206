#pragma once
#include <string>
#include <sys/types.h>

// hexsend-9600 on a pty console with a pty line, an empty hex file on its
// drive: after the board's prompt it goes straight to its terminal step.
class SoakLoader {
public:
    SoakLoader();
    ~SoakLoader();

    int console() const { return consoleMaster_; } // what it shows; keys typed here
    int line() const { return lineMaster_; }       // the board's end
    pid_t pid() const { return pid_; }
    int finish(); // a key, then its exit status (-1 when it did not end)
    std::string errors() const; // its standard error so far

private:
    int consoleMaster_ = -1, consoleSlave_ = -1;
    int lineMaster_ = -1, lineSlave_ = -1;
    std::string drive_;
    pid_t pid_ = -1;
};
