#pragma once
#include <string>

// Where a DOS path ("d:\dir\file.hex") is on this machine.
struct DosPathLookup {
    std::string hostPath; // each name as it is on disk
    std::string problem;  // "" when the drive's directory is usable: else why not,
                          // naming the setting and its value
};

// The drive letter stands for $DRIVE_<letter> (unset or empty: the current
// directory). A name that is not there as written is looked for without
// regard to case, as DOS would; the last one may still be missing (then
// hostPath says where it was looked for).
DosPathLookup lookUpDosPath(const char* dosPath);
