#pragma once
#include <stdio.h>

// A stream that hands everything written to it on to `fd` (a file or a
// pipe) unchanged and whole: a signal that comes while a write waits, or a
// descriptor someone left non-blocking, costs no byte. 0 if the C library
// cannot make one.
FILE* openRedirectedStream(int fd);
