#pragma once
#include <string>

namespace sim {

// Walks a command line one option at a time, each "--name value" or
// "--name=value".
class OptionCursor {
public:
    OptionCursor(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves on to the next option; false after the last.
    bool next();
    // The option without its "=value" ("--size" of "--size=20x4").
    const std::string& name() const { return name_; }
    // The option as typed, "=value" and all.
    const std::string& typed() const { return typed_; }
    // True when the value came after '=' in the same argument.
    bool hasInlineValue() const { return inline_; }
    // Makes value() the option's value: what followed '=', else the next
    // argument. False with "NAME needs a value" in `error` when there is none.
    bool takeValue(std::string& error);
    const std::string& value() const { return value_; }

private:
    int argc_;
    char** argv_;
    int index_ = 0;
    std::string typed_;
    std::string name_;
    std::string value_;
    bool inline_ = false;
};

} // namespace sim
