#include "tests/harness/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace harness {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "seriallink-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir()
{
    if (keep_)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const
{
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << content;
}

} // namespace harness
