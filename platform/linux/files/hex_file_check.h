#pragma once

// At the loader's start: says at once what will keep `dosPath` from being
// opened once the board prompts (a missing directory or file, not a plain
// file), or warns once that it does not look like a hex file; such a file
// is still sent as it is.
// Returns the file's length as it is sent, -1 when it cannot be read.
long checkHexFileAhead(const char* dosPath);
