#pragma once

// Whether the run has already told a failure on standard error (a port
// that counts as missing, a file that cannot be opened): the program's last
// word then tells how it ends, not why.
void failureTold();
bool aFailureWasTold();
