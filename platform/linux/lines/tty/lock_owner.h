#pragma once
#include <stddef.h>

// The process number the start of a UUCP lock file names: ten digits and
// a newline as text ("%10d\n", some tools add their name after it), or the
// binary int of older tools. 0 when it names none that can exist: nothing
// there, or a number out of any process's range (stale either way).
long lockOwnerFrom(const char* bytes, size_t length);

// The most a lock file can hold and still be one; only this much is read.
const size_t lockFileMaxBytes = 128;
