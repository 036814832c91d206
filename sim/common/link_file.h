#pragma once
#include <string>

namespace sim {

// Tells a script where the line is: one line in a file of its own, written
// whole (see writeFileAtomically), so whoever waits for the file never reads
// half of it; removed again when the program ends and this goes.
class LinkFile {
public:
    LinkFile() = default;
    ~LinkFile();
    LinkFile(const LinkFile&) = delete;
    LinkFile& operator=(const LinkFile&) = delete;

    // Writes `where` and a newline to `path`; false with errno set when it cannot.
    bool write(const std::string& path, const std::string& where);

private:
    std::string path_; // empty until written
};

} // namespace sim
