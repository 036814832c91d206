#include "bench/start_up_run.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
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
    close(gate[1]);

    std::string screen;
    int status = 0;
    rusage usage = {};
    bool ended = false;
    // The terminal's far end sleeps until output comes, as a terminal does.
    bool reached = within(boundMs, [&] {
        harness::readAvailable(run.terminalReader, screen, 1);
        if (run.until.empty())
            return ended = wait4(pid, &status, WNOHANG, &usage) == pid;
        return shown(screen, run.until);
    });
    if (reached && !run.until.empty())
        reached = within(boundMs, [&] { return harness::sleepingInPoll(pid); });
    if (!ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        harness::removeLockFilesOf(pid); // a killed program leaves its lock behind
    }
    harness::readAvailable(run.terminalReader, screen, 0);
    f.ran = held && reached && faultsBefore >= 0;
    f.cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
              usage.ru_stime.tv_usec - cpuBefore * 1e6;
    f.faults = usage.ru_minflt + usage.ru_majflt - faultsBefore;
    return f;
}
