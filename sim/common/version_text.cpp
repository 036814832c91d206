/*
 * Prints the program's version; returns 1 when flushing standard output fails, else 0.
 */
#include "sim/common/version_text.h"

#include <cstdio>

int printVersion(const char* program)
{
    std::printf("%s (seriallink) %s\n", program, PACKAGE_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
