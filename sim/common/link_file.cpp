/*
 * Writes the line's location to a file and remembers the path only on success, so the destructor
 * removes nothing after a failed first write.
 */
#include "sim/common/link_file.h"

#include <unistd.h>

#include "sim/common/atomic_file.h"

namespace sim {

LinkFile::~LinkFile()
{
    if (!path_.empty())
        unlink(path_.c_str());
}

bool LinkFile::write(const std::string& path, const std::string& where)
{
    if (!writeFileAtomically(path, where + "\n"))
        return false;
    path_ = path;
    return true;
}

} // namespace sim
