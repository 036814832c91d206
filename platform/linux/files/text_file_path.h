#pragma once
#include <string>

struct TextFile;

// Where an open text file is on this machine.
std::string textFileHostPath(const TextFile* file);
