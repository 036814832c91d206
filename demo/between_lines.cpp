// between_lines NOTES_FD PROGRAM [ARGS...]
//
// For the demos: runs PROGRAM on a pty of its own, passes this terminal's
// keys to it and its output to this terminal, and shows the lines that come
// in on descriptor NOTES_FD (a simulated peer's account) only where
// PROGRAM's output stands at the start of a line, never in the middle of
// one. Ends with PROGRAM's exit status.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedTerminal;
bool terminalTaken = false;

void giveTerminalBack()
{
    if (terminalTaken)
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalTaken = false;
}

void onSignal(int sig)
{
    giveTerminalBack();
    signal(sig, SIG_DFL);
    raise(sig);
}

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

// The program's terminal: a new pty, as large as this one.
int startOnPty(char** command, pid_t& child)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    winsize size;
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0)
        ioctl(master, TIOCSWINSZ, &size);
    const char* name = ptsname(master);
    child = fork();
    if (child == 0) {
        setsid();
        int slave = open(name, O_RDWR);
        if (slave < 0)
            _exit(127);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2)
            close(slave);
        execv(command[0], command);
        std::fprintf(stderr, "between_lines: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    return child > 0 ? master : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: between_lines NOTES_FD PROGRAM [ARGS...]\n");
        return 2;
    }
    int notes = std::atoi(argv[1]);
    pid_t child = -1;
    int master = startOnPty(argv + 2, child);
    if (master < 0) {
        std::fprintf(stderr, "between_lines: no pty: %s\n", std::strerror(errno));
        return 1;
    }
    // Keys go through as typed; the program's pty does the terminal work.
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        termios raw = savedTerminal;
        cfmakeraw(&raw); // Ctrl-C too reaches the program, which ends on it
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
            terminalTaken = true;
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        signal(sig, onSignal);
    std::atexit(giveTerminalBack);

    bool atLineStart = true;
    std::string pendingNotes; // whole lines, held until the output is between lines
    std::string partialNote;
    bool keysOpen = true, notesOpen = notes >= 0;
    for (;;) {
        if (atLineStart && !pendingNotes.empty()) {
            writeAll(STDOUT_FILENO, pendingNotes.data(), pendingNotes.size());
            pendingNotes.clear();
        }
        pollfd fds[3] = {{master, POLLIN, 0}, {keysOpen ? STDIN_FILENO : -1, POLLIN, 0},
            {notesOpen ? notes : -1, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        char buf[4096];
        if (fds[0].revents) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the program has gone and closed its terminal
            writeAll(STDOUT_FILENO, buf, size_t(n));
            atLineStart = buf[n - 1] == '\n';
        }
        if (fds[1].revents) {
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n > 0)
                writeAll(master, buf, size_t(n));
            else if (n == 0 || errno != EINTR)
                keysOpen = false;
        }
        if (fds[2].revents) {
            ssize_t n = read(notes, buf, sizeof buf);
            if (n > 0) {
                partialNote.append(buf, size_t(n));
                size_t end;
                while ((end = partialNote.find('\n')) != std::string::npos) {
                    // Raw terminal here: the line end is written out whole.
                    pendingNotes += partialNote.substr(0, end) + "\r\n";
                    partialNote.erase(0, end + 1);
                }
            } else if (n == 0 || errno != EINTR) {
                notesOpen = false;
            }
        }
    }
    if (!pendingNotes.empty()) {
        if (!atLineStart)
            writeAll(STDOUT_FILENO, "\r\n", 2);
        writeAll(STDOUT_FILENO, pendingNotes.data(), pendingNotes.size());
    }
    int status = 0;
    waitpid(child, &status, 0);
    giveTerminalBack();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
