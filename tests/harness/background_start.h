#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

// A simulated peer started with --background as a script starts it: the
// command's status, standard output read to its end (as $(...) reads it)
// and standard error, and the peer's process as its word there names it.
struct BackgroundStart {
    int status = -1; // -1: the command had not returned in time
    std::string out;
    std::string err;
    pid_t peer = -1;
    long long tookUs = 0; // until standard output ended
};
BackgroundStart startInBackground(const std::string& program, const std::vector<std::string>& args,
    int timeoutMs = 10000);

// Kills `pid` (SIGKILL) at the end of the scope if it still runs, so that
// a test that fails half-way leaves no peer behind.
class KilledAtScopeEnd {
public:
    explicit KilledAtScopeEnd(pid_t pid) : pid_(pid) {}
    ~KilledAtScopeEnd();
    KilledAtScopeEnd(const KilledAtScopeEnd&) = delete;
    KilledAtScopeEnd& operator=(const KilledAtScopeEnd&) = delete;

private:
    pid_t pid_;
};

// The processes of session `sid` (a peer in the background leads its own).
std::vector<pid_t> sessionMembers(pid_t sid);
// True while `pid` runs (a zombie counts as ended).
bool runs(pid_t pid);
// Waits until `pid` has ended; false if it still runs after `timeoutMs`.
bool endsWithin(pid_t pid, int timeoutMs);

} // namespace harness
