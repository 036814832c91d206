/*
 * Starts a Windows program under Wine as a child process, collects its standard error through a
 * pipe and turns its end into one status number. The namespace check guards every start, and the
 * port links must be set before a program opens them. Waiting, asking whether it runs and
 * destroying it share one status field, which records whether the child has been reaped.
 */
#include "tests/wine/wine_program.h"

#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/harness/pty.h"

namespace wine {

namespace {

const char* const loader = "/usr/lib/wine/wine64";

bool anyExists(const char* pattern)
{
    glob_t found;
    bool any = glob(pattern, 0, 0, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

} // namespace

// Goes from the cheapest sign to the actual devices and stops at the first that fails; `why` is
// written only when the answer is false.
bool insideSafeNamespace(std::string& why)
{
    const char* marker = getenv("SERIALLINK_WINE_NAMESPACE");
    if (!marker || std::string(marker) != "inside") {
        why = "not run through tests/wine/wine_namespace.sh";
        return false;
    }
    struct statfs dev;
    const long tmpfsMagic = 0x01021994;
    if (statfs("/dev", &dev) != 0 || dev.f_type != tmpfsMagic) {
        why = "/dev is not the namespace's own tmpfs";
        return false;
    }
    for (const char* pattern : {"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*"}) {
        if (anyExists(pattern)) {
            why = std::string(pattern) + " exists";
            return false;
        }
    }
    // pointPort() makes a string straight from the first of these variables, which must not be
    // null, so it relies on this check having passed.
    if (!getenv("SERIALLINK_WINE_PORTS") || !getenv("WINEPREFIX")) {
        why = "not run through tests/wine/wine_tier.sh";
        return false;
    }
    return true;
}

void pointPort(int number, const std::string& path)
{
    std::string link = std::string(getenv("SERIALLINK_WINE_PORTS")) + "/com" + std::to_string(number);
    // The new link is made beside the old one and renamed over it, since symlink() refuses a name
    // that exists. The port's name thus leads to the old target or the new one and is never
    // missing in between. A leftover from an earlier try is removed first.
    std::string next = link + ".new";
    unlink(next.c_str());
    if (symlink(path.empty() ? "/nonexistent/seriallink-port" : path.c_str(), next.c_str()) != 0 ||
        rename(next.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot point " + link);
}

std::string exePath(const std::string& name)
{
    return std::string(WINDOWS_PROGRAM_DIR) + "/" + name + ".exe";
}

// Changes only the separators: /tmp/a becomes Z:\tmp\a.
std::string windowsPath(const std::string& unixPath)
{
    std::string path = "Z:";
    for (char c : unixPath)
        path += c == '/' ? '\\' : c;
    return path;
}

WineProgram::WineProgram(const std::string& name, const std::map<std::string, std::string>& env, int in, int out,
    const std::vector<std::string>& args)
{
    std::string why;
    if (!insideSafeNamespace(why))
        throw std::runtime_error("Wine refused: " + why);
    // Both ends close on exec. The copy that dup2() puts on descriptor 2 does not inherit that
    // flag, so standard error is the one end the program keeps.
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::string exe = exePath(name);
    // These pointers lead into `exe` and `args`, which must stay alive until the child has called
    // execv().
    std::vector<char*> argv{(char*)loader, (char*)exe.c_str()};
    for (const std::string& arg : args)
        argv.push_back((char*)arg.c_str());
    argv.push_back(0);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        // In a session of its own with the console as its terminal, as a
        // shell runs it: Ctrl-C typed on it reaches it however Wine has set
        // the terminal at that moment.
        setsid();
        // Only a session leader can take a controlling terminal, so this follows setsid(). A pipe
        // as input is passed over.
        if (in >= 0 && isatty(in))
            ioctl(in, TIOCSCTTY, 0);
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        dup2(in >= 0 ? in : null, 0);
        dup2(out >= 0 ? out : null, 1);
        dup2(errPipe[1], 2);
        signal(SIGPIPE, SIG_DFL);
        // Cleared before `env` is applied, so a COMn from the tests' own environment cannot slip
        // in, while one named in `env` still gets its value, even an empty one.
        for (const char* com : {"COM1", "COM2", "COM3", "COM4"})
            unsetenv(com);
        setenv("LANG", "C.UTF-8", 1); // the console draws the PC's glyphs in UTF-8
        for (auto& [key, value] : env)
            setenv(key.c_str(), value.c_str(), 1);
        execv(loader, argv.data());
        // Reached only when execv() fails. _exit() keeps the child from running the test process's
        // exit handlers; wait() then gives 127.
        _exit(127);
    }
    close(errPipe[1]);
    errFd_ = errPipe[0];
    // Lets errors() take what has arrived without blocking while the program is silent.
    fcntl(errFd_, F_SETFL, fcntl(errFd_, F_GETFL) | O_NONBLOCK);
}

WineProgram::~WineProgram()
{
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, 0, 0);
    }
    close(errFd_);
}

bool WineProgram::running()
{
    // -2 means not yet reaped. Once the status is known the process must not be waited for or
    // killed again, as its number may belong to another.
    if (status_ != -2)
        return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return true;
    // A death by signal is put above 128, as a shell does: SIGKILL, 9, gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

int WineProgram::wait(int timeoutMs)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    while (running()) {
        if (harness::monotonicUs() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, 0, 0);
            status_ = -1;
            break;
        }
        usleep(1000);
    }
    // Picks up what was written just before the end, so the text is complete for a caller that
    // looks at it next.
    errors();
    return status_;
}

const std::string& WineProgram::errors()
{
    harness::readAvailable(errFd_, errors_, 0);
    return errors_;
}

bool WineProgram::waitForErrors(const std::string& text, int timeoutMs)
{
    long long end = harness::monotonicUs() + timeoutMs * 1000LL;
    while (errors().find(text) == std::string::npos) {
        // Whole milliseconds: with less than one left this is 0 and the wait ends. Reads are cut
        // into slices of at most 20 ms, and the search covers all text collected so far, including
        // what came before the call.
        long long left = (end - harness::monotonicUs()) / 1000;
        if (left <= 0)
            return false;
        harness::readAvailable(errFd_, errors_, left > 20 ? 20 : (int)left);
    }
    return true;
}

} // namespace wine
