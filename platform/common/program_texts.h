#pragma once
#include <stdio.h>

// What a program says of itself for --help and --version. Built once per
// program (program_texts.cpp with PROGRAM_NAME set), as the texts differ.
const char* programName();
const char* packageName();
const char* packageVersion();
bool programIsLoader(); // one of the hexsend builds
void printProgramHelp(FILE* out);
