#include "sim/cpu/simulator.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "sim/common/monotonic_clock.h"
#include "sim/common/write_all.h"

namespace {

// What the simulator is told before the monitor runs.
std::string configuration(bool flowControl)
{
    // Code memory from 2000 up is the external RAM, as on a board whose
    // program RAM is both: what the monitor stores there with MOVX, the CPU
    // runs.
    std::string text = "memory create addressdecoder rom 0x2000 0xffff xram_chip 0x2000\n";
    // The UART looks at its tty only between the slices the board runs (the
    // board gives it a byte there): looking at every cycle would cost most
    // of a core.
    text += "expr uart0_check_often=0\n";
    // The simulator takes the next byte from the tty only once the
    // firmware has read the last one: no byte is lost on a busy machine.
    text += std::string("expr uart0_flowctrl=") + (flowControl ? "1" : "0") + "\n";
    // A byte on the line must reach the UART whatever its value: without
    // flow control the simulator takes one (Ctrl-X) as the call for its own
    // menu, written to the line, and the next as its choice (q: quit). No
    // byte has the value 256.
    text += "expr uart0_esc_char=256\n";
    return text;
}

// The environment the simulator starts with: ours, and the library that has
// it wait on its console (console_wait.cpp) preloaded.
std::vector<std::string> withConsoleWait()
{
    std::string preload = std::string("LD_PRELOAD=") + CPUBOARD_CONSOLE_WAIT;
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) == 0)
            preload += ":" + entry.substr(11);
        else
            entries.push_back(entry);
    }
    entries.push_back(preload);
    return entries;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

std::string describe(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

} // namespace

std::unique_ptr<Simulator> Simulator::start(const SimulatorSettings& settings, std::string& error)
{
    if (access(settings.firmware.c_str(), R_OK) != 0) {
        error = "cannot read the monitor " + settings.firmware + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<Simulator> s(new Simulator);
    if (!s->uart_.open({"no pty for the CPU", "no pty name for the CPU"}, error))
        return nullptr;

    // The configuration comes on a pipe of its own (-C /dev/fd/3), filled
    // before the start: no file to tidy up. The exec pipe tells a failed
    // exec from a start.
    int config[2], in[2], out[2], exec[2];
    if (pipe2(config, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0
        || pipe2(exec, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (!sim::writeAll(config[1], configuration(settings.flowControl))) {
        error = std::string("cannot write the configuration: ") + std::strerror(errno);
        return nullptr;
    }
    close(config[1]);

    std::string uartPath = s->uart_.path();
    // A CMOS 8051 (80C51): it has the idle mode that the monitor waits in.
    // No -g: it runs only the steps it is given.
    const char* argv[] = {settings.program.c_str(), "-t", "C51", "-C", "/dev/fd/3", "-s", uartPath.c_str(),
        settings.firmware.c_str(), nullptr};
    std::vector<std::string> environment = withConsoleWait();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        return nullptr;
    }
    if (pid == 0) {
        // Ended with the board, however the board ends; a group of its own,
        // so that Ctrl-C on the board's terminal reaches the board only
        // (the simulator takes SIGINT as a break, not as an end).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        setpgid(0, 0);
        // Out of the way of 0..3 before they are set.
        int configFd = fcntl(config[0], F_DUPFD_CLOEXEC, 10);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            signal(sig, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        dup2(configFd, 3);
        // Nothing else the board was given (a harness's pipes, say) stays
        // open in the simulator.
        close_range(4, ~0U, 0);
        execvpe(argv[0], const_cast<char* const*>(argv), envp.data());
        int why = errno;
        ssize_t ignored = write(exec[1], &why, sizeof why);
        (void)ignored;
        _exit(127);
    }
    s->pid_ = pid;
    close(config[0]);
    close(in[0]);
    close(out[1]);
    close(exec[1]);
    s->consoleIn_ = in[1];
    s->consoleOut_ = out[0];
    fcntl(s->consoleOut_, F_SETFL, fcntl(s->consoleOut_, F_GETFL) | O_NONBLOCK);
    int why = 0;
    ssize_t n;
    do
        n = read(exec[0], &why, sizeof why);
    while (n < 0 && errno == EINTR);
    close(exec[0]);
    if (n == sizeof why) {
        error = "cannot start " + settings.program + ": " + std::strerror(why);
        return nullptr; // the destructor reaps it
    }
    return s;
}

bool Simulator::readConsole(std::string& into)
{
    char buf[4096];
    for (;;) {
        ssize_t n = read(consoleOut_, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return !(n == 0 || (n < 0 && errno != EAGAIN));
    }
}

int Simulator::uartUnread() const
{
    // The slave side's input queue, which the simulator reads: the board
    // keeps a descriptor of that side open too.
    int n = 0;
    return ioctl(uart_.slave(), FIONREAD, &n) == 0 ? n : 0;
}

bool Simulator::command(const std::string& lines) { return sim::writeAll(consoleIn_, lines); }

std::string Simulator::ended()
{
    if (!reaped_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_)
        reaped_ = true;
    return reaped_ ? describe(status_) : "";
}

void Simulator::stop()
{
    if (pid_ <= 0 || !ended().empty())
        return;
    kill(pid_, SIGTERM);
    long long deadline = sim::monotonicMs() + 2000;
    while (ended().empty()) {
        if (sim::monotonicMs() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            reaped_ = true;
            return;
        }
        poll(nullptr, 0, 5);
    }
}

Simulator::~Simulator()
{
    stop();
    closeFd(consoleIn_);
    closeFd(consoleOut_);
}
