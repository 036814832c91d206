#pragma once
#include <string>
#include <sys/types.h>

namespace harness {

// The UUCP lock file other serial tools look for when `device` (a pty's
// path, say) is in use: /var/lock/LCK..pts_3 for /dev/pts/3.
std::string lockFileOf(const std::string& device);

// The process id the lock file names; 0 when there is none.
pid_t lockOwner(const std::string& device);

// Makes the lock file for `device` with exactly `content` (another tool's
// lock, or a stale one); false if it is there already or cannot be written.
bool writeLockFile(const std::string& device, const std::string& content, mode_t mode = 0644);

// Removes the lock files that name `pid`: a program killed outright (a
// test's cleanup, SIGKILL) cannot remove its own, and a stale lock whose
// number a new process happens to get would look held.
void removeLockFilesOf(pid_t pid);

// What a program on the line says when another holds the line's lock file.
std::string heldByMessage(const std::string& device, pid_t owner);

} // namespace harness
