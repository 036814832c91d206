#pragma once
#include <stdlib.h>

// What a harness holds true of every input; an input for which it does not
// is a crash, which libFuzzer keeps.
inline void check(bool holds)
{
    if (!holds)
        abort();
}
