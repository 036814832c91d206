#pragma once
#include <stddef.h>
#include <string>

// The data bytes a network line has taken off the wire for the program
// that has not read them yet: as many as a tty would hold
// (netText::heldBound); past that, what comes is dropped as a UART overruns.
class HeldInput {
public:
    // Holds what fits of `data`. True once: the first time some did not
    // fit, the moment to warn.
    bool add(std::string data);
    // Hands on the next held byte; false when none is.
    bool take(unsigned char& byte);
    bool empty() const { return next_ == held_.size(); }

private:
    std::string held_; // read up to next_
    size_t next_ = 0;
    bool overrun_ = false; // told
};
