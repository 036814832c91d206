#include "bench/start_up_run.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/harness/lock_file.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"

namespace {

const int boundMs = 5000;

// Minor plus major page faults so far (/proc/<pid>/stat); -1 when unreadable.
long faultsOf(pid_t pid)
{
    std::string stat = harness::readText("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    const char* p = stat.c_str() + close + 3; // past ") " and the state letter
    long fields[9];                           // ppid pgrp session tty_nr tpgid flags minflt cminflt majflt
    for (long& field : fields)
        field = strtol(p, (char**)&p, 10);
    return fields[6] + fields[8];
}

template <typename Done> bool within(int timeoutMs, Done done)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    while (!done()) {
        if (harness::monotonicUs() >= end)
            return false;
        sched_yield();
    }
    return true;
}

// The terminal shows `until` and the rest of its line.
bool shown(const std::string& screen, const std::string& until)
{
    size_t at = screen.find(until);
    return at != std::string::npos && screen.find('\n', at) != std::string::npos;
}

// Hands the process's writes to `fd` of `minBytes` or more to its tracer
// (which must be there: without one such a write fails). Every call of the
// process passes the filter: a few instructions, the same for every
// contender run this way.
bool trapWrites(unsigned fd, unsigned minBytes)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const unsigned low = 4; // an argument's low 32 bits
#else
    const unsigned low = 0;
#endif
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + low),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fd, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 2 * sizeof(__u64) + low),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, minBytes, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE),
    };
    sock_fprog program = {(unsigned short)(sizeof code / sizeof code[0]), code};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs the traced child on until the write after which the terminal shows
// `until` and the rest of its line has been made (true, the child held
// stopped there), or until it ends (`ended`, its status and use in `status`
// and `usage`).
bool runToReport(pid_t pid, const StartUpRun& run, std::string& screen, bool& ended, int& status, rusage& usage)
{
    bool atReport = false;
    bool done = within(boundMs, [&] {
        harness::readAvailable(run.terminalReader, screen, 1);
        int st = 0;
        if (wait4(pid, &st, WNOHANG | __WALL, &usage) != pid)
            return false;
        if (WIFEXITED(st) || WIFSIGNALED(st)) {
            status = st;
            return ended = true;
        }
        if (!WIFSTOPPED(st))
            return false;
        if (st >> 16 == PTRACE_EVENT_SECCOMP) {
            ptrace(PTRACE_SYSCALL, pid, 0, 0); // on to the write's end
            return false;
        }
        if (WSTOPSIG(st) == (SIGTRAP | 0x80)) {
            // The write is done; its bytes reach the far end by the kernel's
            // own work, while the child waits.
            auto showing = [&] {
                harness::readAvailable(run.terminalReader, screen, 1);
                return shown(screen, run.until);
            };
            if (!run.until.empty() && within(200, showing))
                return atReport = true;
            ptrace(PTRACE_CONT, pid, 0, 0);
            return false;
        }
        ptrace(PTRACE_CONT, pid, 0, WSTOPSIG(st)); // a signal of its own: delivered
        return false;
    });
    return done && (atReport || run.until.empty());
}

} // namespace

StartUpFigures runStartUp(const StartUpRun& run, const std::function<void(pid_t)>& beforeExec)
{
    StartUpFigures f;
    std::vector<char*> argv, envp;
    for (const std::string& a : run.command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : run.env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int gate[2];
    if (pipe2(gate, O_CLOEXEC) != 0)
        return f;
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        for (int fd = 0; fd < 3; fd++)
            dup2(run.terminal, fd);
        close(gate[1]);
        bool traced = run.end == StartUpEnd::report;
        // A peer's filter names a descriptor it never writes to.
        if (traced && !trapWrites(run.until.empty() ? 0x7fffffffu : STDOUT_FILENO, run.reportMinBytes))
            _exit(126);
        char go;
        if (read(gate[0], &go, 1) < 0) {
            // the parent went away: exec all the same, nothing is measured
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(gate[0]);
    if (pid < 0) {
        close(gate[1]);
        return f;
    }
    // Held in its read of the gate: what it used so far is the fork's.
    bool held = within(boundMs, [&] { return harness::processState(pid) == 'S'; });
    double cpuBefore = harness::cpuSeconds(pid);
    long faultsBefore = faultsOf(pid);
    if (held && beforeExec)
        beforeExec(pid);
    bool traced = run.end == StartUpEnd::report;
    if (traced && ptrace(PTRACE_SEIZE, pid, 0, PTRACE_O_TRACESECCOMP | PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        held = false;
    close(gate[1]);

    std::string screen;
    int status = 0;
    rusage usage = {};
    bool ended = false;
    bool reached;
    if (traced) {
        reached = held && runToReport(pid, run, screen, ended, status, usage);
    } else {
        // The terminal's far end sleeps until output comes, as a terminal does.
        reached = within(boundMs, [&] {
            harness::readAvailable(run.terminalReader, screen, 1);
            if (run.until.empty())
                return ended = wait4(pid, &status, WNOHANG, &usage) == pid;
            return shown(screen, run.until);
        });
        if (reached && !run.until.empty())
            reached = within(boundMs, [&] { return harness::sleepingInPoll(pid); });
    }
    if (!ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, __WALL, &usage);
        harness::removeLockFilesOf(pid); // a killed program leaves its lock behind
    }
    harness::readAvailable(run.terminalReader, screen, 0);
    f.ran = held && reached && faultsBefore >= 0;
    f.cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
              usage.ru_stime.tv_usec - cpuBefore * 1e6;
    f.faults = usage.ru_minflt + usage.ru_majflt - faultsBefore;
    return f;
}
