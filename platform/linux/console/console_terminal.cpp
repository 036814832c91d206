#include "platform/linux/console/console_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/linux/console/drawn_output.h"
#include "platform/linux/console/redirected_output.h"
#include "platform/linux/console/screen_line.h"
#include "platform/linux/console/signal_keys.h"
#include "platform/linux/events/signals.h"
#include "platform/linux/system/held_output.h"
#include "platform/linux/system/standard_terminals.h"

namespace {

termios savedKeyboard;
termios rawKeyboard;
volatile bool keyboardChanged = false;
int outFd = -1;
bool stdoutTerminal = false;

// Key by key without line editing or echo; Ctrl-C still interrupts (but
// see signal_keys.h). OPOST is
// left alone: the programs print "\n" and expect the terminal to add the CR.
void takeKeyboard()
{
    if (tcgetattr(STDIN_FILENO, &savedKeyboard) != 0) // none where it is no terminal
        return;
    rawKeyboard = savedKeyboard;
    rawKeyboard.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    rawKeyboard.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | IXOFF);
    rawKeyboard.c_cc[VMIN] = 1;
    rawKeyboard.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &rawKeyboard) == 0)
        keyboardChanged = true;
}

// The terminal device on `fd`; false when it is none.
bool terminalDevice(int fd, dev_t& device)
{
    if (fd <= STDERR_FILENO)
        return standardTerminalDevice(fd, device);
    struct stat st;
    if (!isatty(fd) || fstat(fd, &st) != 0)
        return false;
    device = st.st_rdev;
    return true;
}

// Whether `fd` is a terminal, and the same one as `other`.
bool sameTerminal(int fd, int other)
{
    dev_t a, b;
    return other >= 0 && terminalDevice(fd, a) && terminalDevice(other, b) && a == b;
}

// The keyboard's terminal, for what the program puts straight on its
// screen: standard output where that is the same terminal (nothing more to
// open), else a descriptor of its own.
void openDirectOutput()
{
    if (stdoutTerminal && sameTerminal(STDOUT_FILENO, STDIN_FILENO)) {
        outFd = STDOUT_FILENO;
        return;
    }
    const char* name = standardIsTerminal(STDIN_FILENO) ? ttyname(STDIN_FILENO) : 0;
    outFd = open(name ? name : "/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// At every way out the cursor is left at the start of a line, for the
// shell's prompt. Safe in a signal handler.
void restoreAtEnd()
{
    releaseHeldOutput();
    screenLineEnd(consoleScreenFd());
    consoleRestore();
}

// Whether the keys the terminal turns into signals (its Ctrl-C, Ctrl-\,
// Ctrl-Z) do so, or come as keys (signal_keys.h).
void signalKeysAsSignals(bool asSignals)
{
    if (!keyboardChanged || !(savedKeyboard.c_lflag & ISIG))
        return;
    tcflag_t before = rawKeyboard.c_lflag;
    if (asSignals)
        rawKeyboard.c_lflag |= ISIG;
    else
        rawKeyboard.c_lflag &= ~ISIG;
    if (rawKeyboard.c_lflag != before)
        tcsetattr(STDIN_FILENO, TCSANOW, &rawKeyboard);
}

// The signal the terminal gives for key `code`, or 0: none, or the user's
// terminal makes no signals.
int signalOfKey(int code)
{
    if (!keyboardChanged || !(savedKeyboard.c_lflag & ISIG) || code == _POSIX_VDISABLE)
        return 0;
    const cc_t* cc = savedKeyboard.c_cc;
    if (code == cc[VINTR])
        return SIGINT;
    if (code == cc[VQUIT])
        return SIGQUIT;
    if (code == cc[VSUSP])
        return SIGTSTP;
    return 0;
}

// Runs before main: the programs themselves know nothing of terminals.
__attribute__((constructor)) void startConsole()
{
    signalsKeepConsole(restoreAtEnd, consoleRetake);
    stdoutTerminal = standardIsTerminal(STDOUT_FILENO);
    // The buffer is given: without one the C library picks its own size
    // (the file system's block, 4 kB and more), not a DOS program's 512.
    static char stdoutBuffer[512];
    if (stdoutTerminal) {
        // The loader prints what the line sends with "%c": drawn as the PC
        // would, no byte from the far end can command the user's terminal.
        if (FILE* drawn = openDrawnStream(STDOUT_FILENO))
            stdout = drawn;
        setvbuf(stdout, 0, _IONBF, 0);
        holdOutput(STDOUT_FILENO); // up to the first wait, in one write
    } else {
        if (FILE* whole = openRedirectedStream(STDOUT_FILENO))
            stdout = whole;
        setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
    }
    installSignalHandlers();
    takeKeyboard();
    signalKeysOnTerminal(signalKeysAsSignals, signalOfKey);
    openDirectOutput();
    // Messages go on the terminal the program draws on: each on its own line.
    if (sameTerminal(STDERR_FILENO, consoleScreenFd()))
        if (FILE* messages = openMessageStream(STDERR_FILENO)) {
            stderr = messages;
            setvbuf(stderr, 0, _IONBF, 0);
        }
    atexit(restoreAtEnd);
}

} // namespace

void consoleRestore()
{
    if (keyboardChanged) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedKeyboard);
        keyboardChanged = false;
    }
}

void consoleRetake()
{
    if (!keyboardChanged)
        takeKeyboard(); // given back before the stop: what the shell left is what to restore
    else
        tcsetattr(STDIN_FILENO, TCSANOW, &rawKeyboard); // a shell may have reset it meanwhile
}

int consoleOutFd()
{
    return outFd;
}

int consoleScreenFd()
{
    return outFd >= 0 ? outFd : stdoutTerminal ? STDOUT_FILENO : -1;
}

bool stdoutIsTerminal()
{
    return stdoutTerminal;
}
