#pragma once

struct ComPort;

// The lock file other serial tools (minicom and the UUCP family) look for:
// /var/lock/LCK..<device> holding the owner's process id. Taken before the
// device is opened, so a line another tool holds is not even opened. A
// live owner's lock ends the program with a message; a dead owner's is
// taken over. Ours are removed at every way out.
void uucpLock(const ComPort& com);

// Removes the lock files this program made. Safe in a signal handler.
void uucpLocksRemove();
