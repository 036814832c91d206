#include "tests/harness/background_start.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "tests/harness/proc_info.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"

namespace harness {

BackgroundStart startInBackground(const std::string& program, const std::vector<std::string>& args, int timeoutMs)
{
    BackgroundStart start;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return start;
    std::vector<std::string> command {programPath(program)};
    command.insert(command.end(), args.begin(), args.end());
    long long began = monotonicUs();
    Process run(command, {}, -1, out[1]);
    close(out[1]);
    // Read to the end: a peer that kept standard output would hold a
    // script's $(...) for ever.
    long long deadline = began + timeoutMs * 1000LL;
    for (;;) {
        int left = int((deadline - monotonicUs()) / 1000);
        pollfd p {out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) {
            start.tookUs = monotonicUs() - began;
            start.status = run.wait(timeoutMs);
            break;
        }
        start.out.append(buf, size_t(n));
    }
    close(out[0]);
    start.err = run.errors();
    const std::string named = "in the background as process ";
    size_t at = start.err.find(named);
    if (at != std::string::npos)
        start.peer = pid_t(atol(start.err.c_str() + at + named.size()));
    return start;
}

KilledAtScopeEnd::~KilledAtScopeEnd()
{
    if (pid_ > 0 && runs(pid_)) {
        kill(pid_, SIGKILL);
        endsWithin(pid_, 3000);
    }
}

std::vector<pid_t> sessionMembers(pid_t sid)
{
    std::vector<pid_t> members;
    DIR* proc = opendir("/proc");
    if (!proc)
        return members;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = pid_t(atol(entry->d_name));
        if (pid > 0 && getsid(pid) == sid && runs(pid))
            members.push_back(pid);
    }
    closedir(proc);
    return members;
}

bool runs(pid_t pid)
{
    char state = processState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

bool endsWithin(pid_t pid, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (runs(pid)) {
        if (monotonicUs() >= end)
            return false;
        usleep(10000);
    }
    return true;
}

} // namespace harness
