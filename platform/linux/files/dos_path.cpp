#include "platform/linux/files/dos_path.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/files/dos_path_rules.h"

namespace {

// The name in `directory` that matches `name` but for case; "" when none.
// Several (only possible here, never on DOS): the first in byte order, so
// the choice does not depend on the directory's order.
std::string nameIgnoringCase(const std::string& directory, const std::string& name)
{
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return "";
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (sameDosName(entry->d_name, name.c_str()) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

DosPathLookup lookUpDosPath(const char* dosPath)
{
    DosPathLookup result;
    const char* rest = dosPath;
    std::string directory; // a drive's setting, else the working directory
    if (char drive = dosDriveLetter(dosPath)) {
        std::string variable = dosDriveSetting(drive);
        const char* setting = getenv(variable.c_str());
        rest = dosPath + 2;
        if (setting && *setting) {
            std::string named = variable + "=" + setting;
            // Never cut short: a path the system cannot take is refused.
            if (strlen(setting) >= PATH_MAX) {
                result.problem = variable + ": the path is " + std::to_string(strlen(setting)) +
                                 " characters long, more than this system takes (" +
                                 std::to_string(PATH_MAX - 1) + ")";
                return result;
            }
            struct stat st;
            if (stat(setting, &st) != 0) {
                result.problem = named + ": " + (errno == ENOENT ? "no such directory" : strerror(errno));
                return result;
            }
            if (!S_ISDIR(st.st_mode)) {
                result.problem = named + ": not a directory";
                return result;
            }
            directory = setting;
        }
    }
    if (directory.empty()) {
        // Named in full, so a message about it says where on this machine it is.
        char here[PATH_MAX];
        directory = getcwd(here, sizeof here) ? here : ".";
    }
    std::string path = directory;
    std::string name;
    while (nextDosName(rest, name)) {
        std::string candidate = path + "/" + name;
        if (!exists(candidate)) {
            std::string other = nameIgnoringCase(path, name);
            if (!other.empty())
                candidate = path + "/" + other;
        }
        path = candidate;
    }
    result.hostPath = path;
    return result;
}
