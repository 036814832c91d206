#include "sim/common/background.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "sim/common/write_all.h"

namespace sim {

namespace {

int readyPipe = -1; // the peer's end, until it has told its line

void onDevNull(int fd, int flags)
{
    int null = open("/dev/null", flags | O_CLOEXEC);
    if (null < 0)
        return;
    dup2(null, fd);
    close(null);
}

// The parent's side: the path from the peer, or its end.
[[noreturn]] void waitForTheLine(const char* program, bool quiet, bool withSession, pid_t peer, int fromPeer)
{
    std::string where;
    char c;
    ssize_t n;
    while ((n = read(fromPeer, &c, 1)) == 1 || (n < 0 && errno == EINTR))
        if (n == 1) {
            if (c == '\n') {
                std::printf("%s\n", where.c_str());
                if (std::fflush(stdout) != 0)
                    std::exit(1);
                if (!quiet)
                    std::fprintf(stderr, "%s: in the background as process %d; it ends on kill %d%s\n", program,
                        int(peer), int(peer), withSession ? ", or when this session ends" : "");
                std::exit(0);
            }
            where += c;
        }
    // Ended before its line was there; it said why on standard error.
    int status = 0;
    while (waitpid(peer, &status, 0) < 0 && errno == EINTR) {
    }
    std::exit(WIFEXITED(status) && WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1);
}

// Sends the peer a SIGTERM once `leader`, the session it was started from,
// has ended: it then ends as on any stop signal. A thread of its own that
// takes no signal, so that the peer's main wait still gets them all.
void endWithSession(pid_t leader)
{
    int leaderFd = int(syscall(SYS_pidfd_open, leader, 0));
    if (leaderFd < 0)
        return; // a kernel without pidfd (before 5.3): a signal ends it
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread([leaderFd] {
        pollfd ended {leaderFd, POLLIN, 0};
        while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
        kill(getpid(), SIGTERM);
    }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

void goToBackground(const char* program, bool quiet)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "%s: cannot go to the background: %s\n", program, std::strerror(errno));
        std::exit(1);
    }
    std::fflush(nullptr);
    pid_t launcher = getpid();
    pid_t leader = getsid(0);
    pid_t peer = fork();
    if (peer < 0) {
        std::fprintf(stderr, "%s: cannot go to the background: %s\n", program, std::strerror(errno));
        std::exit(1);
    }
    // The session the start came from, unless the launcher began it (setsid).
    bool withSession = leader > 1 && leader != launcher;
    if (peer > 0) {
        close(ready[1]);
        waitForTheLine(program, quiet, withSession, peer, ready[0]);
    }
    close(ready[0]);
    readyPipe = ready[1];
    // A launcher stopped before the line is there (Ctrl-C) takes the start
    // with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != launcher)
        std::exit(1);
    // Standard output is what a script's $(...) reads to its end: the peer
    // must not hold it. Nor the terminal's keys or signals.
    onDevNull(STDIN_FILENO, O_RDONLY);
    onDevNull(STDOUT_FILENO, O_WRONLY);
    setsid();
    if (withSession)
        endWithSession(leader);
}

void lineReady(const std::string& where)
{
    if (readyPipe < 0)
        return;
    prctl(PR_SET_PDEATHSIG, 0); // the launcher ends now, by design
    writeAll(readyPipe, where + "\n");
    close(readyPipe);
    readyPipe = -1;
    onDevNull(STDERR_FILENO, O_WRONLY);
}

} // namespace sim
