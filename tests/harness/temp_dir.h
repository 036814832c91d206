#pragma once
#include <string>

namespace harness {

// A directory for one test (a DOS drive, say), removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    // Leaves the directory in place, to look at after a failed test.
    void keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

} // namespace harness
