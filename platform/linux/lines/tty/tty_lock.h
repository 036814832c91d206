#pragma once

struct ComPort;

// Takes the device open on `fd` for this program alone, as other serial
// tools on Linux do. Ends the program with a message (closing `fd`) when
// another program holds it or the lock fails.
void ttyLock(const ComPort& com, int fd);
