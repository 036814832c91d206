#pragma once
#include <string>

// What a board tells a person watching: a line on standard error after the
// board's name ("board: reset key"), or nothing when it is quiet.
class Teller {
public:
    Teller(const char* name, bool quiet) : name_(name), quiet_(quiet) {}
    void operator()(const std::string& text) const;

private:
    const char* name_;
    bool quiet_;
};
