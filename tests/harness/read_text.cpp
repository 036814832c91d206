#include "tests/harness/read_text.h"

#include <fstream>
#include <sstream>

namespace harness {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return text.str();
}

std::string sourceText(const std::string& path)
{
    return readText(std::string(HARNESS_SOURCE_DIR) + "/" + path);
}

} // namespace harness
