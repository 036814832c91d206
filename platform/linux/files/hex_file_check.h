#pragma once

// At the loader's start: says at once what will keep `dosPath` from being
// opened once the board prompts (a missing directory or file, not a plain
// file), or warns once that it does not look like a hex file; such a file
// is still sent as it is.
void checkHexFileAhead(const char* dosPath);
