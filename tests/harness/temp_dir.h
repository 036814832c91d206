#pragma once
#include <string>

namespace harness {

// A directory for one test (a DOS drive, say), removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

} // namespace harness
