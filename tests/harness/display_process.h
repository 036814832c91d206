#pragma once
#include <string>
#include <sys/types.h>

#include "tests/harness/temp_dir.h"

namespace harness {

// The simulated display (build/bin/lcdsim) on a pty of its own, not drawing;
// the test reads back what it shows from its state file.
class DisplayProcess {
public:
    explicit DisplayProcess(const std::string& size = "16x2");
    ~DisplayProcess();
    DisplayProcess(const DisplayProcess&) = delete;
    DisplayProcess& operator=(const DisplayProcess&) = delete;

    // The display's end of the line, for COM1.
    const std::string& linePath() const { return linePath_; }
    // The whole state as last written ("" before the first write).
    std::string state() const;
    // The value of one state entry ("line0", "display", ...), "" if absent.
    std::string field(const std::string& name) const;
    // Waits until entry `name` reads `value`.
    bool waitFor(const std::string& name, const std::string& value, int timeoutMs = 3000) const;
    std::string errors() const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    std::string linePath_;
};

} // namespace harness
