// The DOS path lookup: any path a program could name ("d:\..."), on a drive
// whose directory holds a few names in mixed case, finds a host path or
// says why not, and never reads or writes out of bounds.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/common/files/dos_path_rules.h"
#include "platform/linux/files/dos_path.h"

namespace {

std::string drive;

void makeDrive()
{
    char dir[] = "/tmp/fuzz-dos-path-XXXXXX";
    if (!mkdtemp(dir))
        abort();
    drive = dir;
    mkdir((drive + "/Sub").c_str(), 0755);
    for (const char* name : {"/FILE.HEX", "/file.hex", "/Sub/Data.Txt"}) {
        FILE* f = fopen((drive + name).c_str(), "w");
        if (f)
            fclose(f);
    }
    setenv("DRIVE_D", drive.c_str(), 1);
    setenv("DRIVE_C", "", 1);
    unsetenv("DRIVE_E");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (drive.empty())
        makeDrive();
    std::string path((const char*)bytes, size);
    path = path.c_str(); // as a C string it ends at its first NUL
    DosPathLookup found = lookUpDosPath(path.c_str());
    if (found.problem.empty() && found.hostPath.empty())
        abort();

    const char* rest = path.c_str();
    std::string name;
    int names = 0;
    while (nextDosName(rest, name)) {
        if (name.empty() || name.find_first_of("\\/") != std::string::npos)
            abort();
        if (!sameDosName(name.c_str(), name.c_str()))
            abort();
        names++;
    }
    if (names > (int)size)
        abort();
    dosDriveLetter(path.c_str());
    return 0;
}
