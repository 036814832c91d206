#pragma once

// A file named on the command line that stands for one DOS path (the
// loader's FILE for d:\file.hex): that path then means this file, as given,
// whatever DRIVE_D says.
void setDosPathStandIn(const char* dosPath, const char* hostPath);

// The file that stands for `dosPath` (compared without regard to case, as
// DOS compares), or 0.
const char* dosPathStandIn(const char* dosPath);
