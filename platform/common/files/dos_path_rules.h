#pragma once
#include <string>

// How a DOS program names a file ("d:\dir\file.hex"), apart from where a
// system keeps it: the drive letter, the names between the separators, and
// names that match whatever their case. Reading a directory is each
// backend's own.

// The drive letter at the start of `dosPath` ("d:"), as an upper-case
// letter; 0 when the path names no drive.
char dosDriveLetter(const char* dosPath);

// The setting that says which directory stands for drive `letter`:
// "DRIVE_D" for 'D'.
std::string dosDriveSetting(char letter);

// The next name in `rest` (which the call moves past it), skipping the
// separators before it: DOS takes '\' and '/' alike. False when no name is
// left.
bool nextDosName(const char*& rest, std::string& name);

// Whether `a` and `b` are one name to DOS, which does not tell case apart.
bool sameDosName(const char* a, const char* b);
