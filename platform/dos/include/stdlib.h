#pragma once
#include <stddef.h>

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1

extern "C" {

// Flushes standard output and ends the program through DOS with the low
// eight bits of `status` (so -1 gives 255).
[[noreturn]] void exit(int status);

}
