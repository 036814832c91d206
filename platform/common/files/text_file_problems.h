#pragma once
#include <string>

// How a backend's text files tell what keeps one from being read.

// A DOS path as a message names it: the path and the file on this machine
// it stands for, "d:\file.hex: /home/u/file.hex"; a file named on the
// command line (`standIn` not 0) is named as it was given, and a path that
// is the file itself (Windows' own drive d:) once.
std::string textFileNamed(const char* dosPath, const char* standIn, const std::string& hostPath);

// Says `problem` on standard error, shown safely; a problem said once (the
// loader looks at its file at the start) is not said again while it is
// still the same.
void tellTextFileProblem(const std::string& problem);
