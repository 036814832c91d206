#pragma once
#include <memory>
#include <string>

#include "tests/dos/child_process.h"

namespace dostest {

// An X server of its own (Xvfb) for one emulated PC, so that typed keys
// reach exactly that PC's window.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& logPath);
    // ":N"
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

} // namespace dostest
