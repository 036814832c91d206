/*
 * Prints each message to standard error after the name, unless quiet.
 */
#include "sim/board/teller.h"

#include <cstdio>

void Teller::operator()(const std::string& text) const
{
    if (!quiet_)
        std::fprintf(stderr, "%s: %s\n", name_, text.c_str());
}
