#pragma once
#include <stddef.h>

// Writes all of `bytes` to `fd`; returns how many went out, less than
// `length` only when the descriptor refused more (gone, or failed).
size_t writeWhole(int fd, const char* bytes, size_t length);
