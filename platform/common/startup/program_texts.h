#pragma once
#include <stdio.h>

// What a program says of itself for --help and --version. Built once per
// program, as the texts differ: program_texts.cpp compiled with the
// program's row of programs.cmake (PROGRAM_NAME, PROGRAM_KIND,
// PROGRAM_LINE_PARAM, LOADER_BUILDS).

// Which help a program has.
enum class ProgramKind { loader, console, probe };

const char* programName();
const char* packageName();
const char* packageVersion();
bool programIsLoader(); // one of the loader's builds
void printProgramHelp(FILE* out);
