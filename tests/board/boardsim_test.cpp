// The built boardsim: its own pty (or a TCP socket), driven from the far end.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the real boardsim program as a child process and talks to it as the far end of its line,
// through a pty or a loopback socket. Board starts the child, keeps its files in a scratch folder
// and cleans up after it. readUntil and writeAll carry the conversation, with time limits on the
// reading so that a silent board fails a test and does not hang it. The tests compare what comes
// back, the byte log, the messages on standard error and the exit status.
const std::string banner = "\r\nsimulated board, monitor ready\r\n";

long long nowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// A file that does not exist reads as an empty string, which waitForLink relies on while it polls.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample without its carriage returns. The same text is written to the line and later compared
// with the log byte for byte.
std::string sampleAsSent()
{
    std::string text = readFile(BOARD_SAMPLE);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Reads from `fd` until `text` has arrived or `timeoutMs` passed; returns all read.
std::string readUntil(int fd, const std::string& text, int timeoutMs = 3000)
{
    std::string got;
    long long deadline = nowUs() + timeoutMs * 1000LL;
    // Searches all that was read so far, so a text split over two reads is still found. What came
    // in the same read after the text is returned too, so an exact comparison also notices extra
    // bytes.
    while (got.find(text) == std::string::npos) {
        long long left = (deadline - nowUs()) / 1000;
        // On a timeout the caller gets what did arrive, and its comparison shows the difference.
        // Some tests pass a text that must not come and use this as a timed wait.
        if (left <= 0)
            break;
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            break;
        char buf[512];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, size_t(n));
    }
    return got;
}

void writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // A failed assertion leaves only this helper; the test that called it goes on and fails at
        // its next read.
        ASSERT_GT(n, 0) << strerror(errno);
        done += size_t(n);
    }
}

// boardsim started with its output in files of a scratch folder.
class Board {
public:
    Board()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char folder[] = "/tmp/boardsim-test-XXXXXX";
        dir_ = mkdtemp(folder);
    }
    // Starts boardsim with `args`; "--link" and "--log" get their paths here.
    void start(std::vector<std::string> args, bool stdinPipe = false)
    {
        // {"--link", "--log"} becomes {"--link", DIR/line, "--log", DIR/log}. The index is moved
        // onto the inserted path, and the loop's own step then passes over it.
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--link")
                args.insert(args.begin() + long(++i), link());
            else if (args[i] == "--log")
                args.insert(args.begin() + long(++i), log());
        }
        int toStdin[2] = {-1, -1};
        if (stdinPipe && pipe(toStdin) != 0)
            std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            // Without a pipe the child reads from /dev/null, so it cannot take input from the
            // terminal that runs the tests.
            int in = stdinPipe ? toStdin[0] : open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(open(out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            // The child must not keep the writing end of its own standard input, or it would never
            // see the end of file when closeStdin closes the parent's copy.
            if (stdinPipe)
                close(toStdin[1]);
            // The pointers lead into the strings of `args`, which stay in place until execv
            // replaces the process.
            std::vector<char*> argv {const_cast<char*>(BOARDSIM_PATH)};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(BOARDSIM_PATH, argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, and wait then returns 127.
            _exit(127);
        }
        if (stdinPipe) {
            close(toStdin[0]);
            stdin_ = toStdin[1];
        }
    }
    ~Board()
    {
        if (line_ >= 0)
            close(line_);
        if (stdin_ >= 0)
            close(stdin_);
        // Kills the child only while it has not been reaped: afterwards its pid may belong to
        // another process. The waitpid keeps a killed child from staying behind as a zombie, and
        // the folder goes last, when nothing writes to it any more.
        if (pid_ > 0 && status_ == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::system(("rm -rf " + dir_).c_str());
    }

    std::string link() const { return dir_ + "/line"; }
    std::string log() const { return dir_ + "/log"; }
    std::string out() const { return dir_ + "/out"; }
    std::string err() const { return dir_ + "/err"; }
    void closeStdin()
    {
        close(stdin_);
        stdin_ = -1;
    }

    // The line's path, once boardsim has told it through --link.
    std::string waitForLink(int timeoutMs = 3000)
    {
        // Polls every 10 ms. A missing or empty file means not yet, and an empty result means that
        // the time ran out.
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            std::string text = readFile(link());
            if (!text.empty())
                return text.substr(0, text.find('\n'));
            usleep(10000);
        }
        return "";
    }
    // Opens the far end raw, as the serial backend does (no flush).
    int openLine()
    {
        std::string path = waitForLink();
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
        line_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        if (line_ >= 0) {
            termios tio;
            tcgetattr(line_, &tio);
            // Raw mode turns off echo and the translation of CR and LF, so both sides see the
            // exact bytes. TCSANOW leaves input that is already queued, such as the start banner,
            // to be read.
            cfmakeraw(&tio);
            tcsetattr(line_, TCSANOW, &tio);
        }
        return line_;
    }
    int line() const { return line_; }
    void closeLine()
    {
        close(line_);
        line_ = -1;
    }

    // Exit status, or -1 if still running after `timeoutMs`.
    int wait(int timeoutMs = 5000)
    {
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Death by a signal is told as 128 plus its number, 137 for SIGKILL, so it cannot
                // pass for an exit with status 0. After a timeout status_ stays at -2 and the
                // destructor still ends the child.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            usleep(10000);
        }
        return -1;
    }
    void signal(int sig) { kill(pid_, sig); }

private:
    std::string dir_;
    pid_t pid_ = -1;
    // -2 until wait has reaped the child; no result of wait has this value.
    int status_ = -2;
    int line_ = -1;
    int stdin_ = -1;
};

// One entry of the byte log: its time in microseconds and the byte's value.
struct LoggedByte {
    long long atUs;
    unsigned value;
};

// Reads lines of a decimal time and a hexadecimal byte: "12345 78" gives 12345 and 120. Lines that
// start with '#' hold notes, such as line settings, and are left out.
std::vector<LoggedByte> loggedBytes(const std::string& log)
{
    std::vector<LoggedByte> bytes;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        LoggedByte b {};
        std::istringstream fields(line);
        fields >> b.atUs >> std::hex >> b.value;
        bytes.push_back(b);
    }
    return bytes;
}

// One whole session: banner and prompt, load, run, log, messages and a stop by signal. Each step
// waits for the board's answer before the next one is sent.
TEST(Boardsim, LoadsAHexFileAndRunsItOverItsOwnPty)
{
    Board board;
    board.start({"--link", "--log"});
    ASSERT_GE(board.openLine(), 0);
    int line = board.line();
    // The whole of standard output is this one line, with the same path as in the link file.
    EXPECT_EQ(readFile(board.out()), "board line: " + board.waitForLink() + "\n");

    EXPECT_EQ(readUntil(line, "="), banner + "=");

    long long sentFrom = nowUs();
    std::string file = sampleAsSent();
    writeAll(line, file);
    EXPECT_EQ(readUntil(line, ":"), "loaded 208 bytes in 15 records, 0 errors\r\n:");

    writeAll(line, "/2000\r");
    long long sentTo = nowUs();
    std::string run = readUntil(line, "end of run\r\n");
    EXPECT_EQ(run.substr(0, 17), "/2000\r\nrun 2000\r\n");
    EXPECT_NE(run.find("2000  75 89 20 75 8D FD 75 98"), std::string::npos) << run;
    // 208 bytes from 2000 on end at 20CF, since 207 is CF in hexadecimal.
    EXPECT_NE(run.find("208 bytes at 2000-20CF, sum "), std::string::npos) << run;
    // No prompt after the run: the loader would answer it.
    EXPECT_EQ(readUntil(line, ":", 200), "");

    // The log holds every byte sent, in order, stamped on the monotonic clock.
    std::vector<LoggedByte> logged = loggedBytes(readFile(board.log()));
    std::string sent = file + "/2000\r";
    // Has to stop the test when it fails, because the loop below indexes `logged` by the length of
    // `sent`.
    ASSERT_EQ(logged.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(logged[i].value, (unsigned char)sent[i]) << "byte " << i;
        // The first stamp is held against the time before sending, each later one against the
        // stamp before it; equal stamps are fine, as several bytes can arrive at once.
        ASSERT_GE(logged[i].atUs, i ? logged[i - 1].atUs : sentFrom);
    }
    EXPECT_LE(logged.back().atUs, nowUs());
    // The board may read the last byte before `sentTo` is taken, so its stamp may be up to a
    // second earlier.
    EXPECT_GE(logged.back().atUs, sentTo - 1000000);

    std::string told = readFile(board.err());
    for (const char* news : {"record 2 ok", "loaded 208 bytes in 15 records, 0 errors", "run 2000"})
        EXPECT_NE(told.find(news), std::string::npos) << news << " in\n" << told;

    board.signal(SIGTERM);
    EXPECT_EQ(board.wait(), 0);
    // The link file must be gone after an orderly end, so that no program finds a path that leads
    // nowhere.
    EXPECT_EQ(access(board.link().c_str(), F_OK), -1) << "link file left behind";
}

// Closing the far end must neither end the board nor lose its line: the same path opens again and
// the talk goes on.
TEST(Boardsim, KeepsItsLineWhenTheFarEndClosesAndAnswersEachBareCr)
{
    Board board;
    board.start({"--link"});
    ASSERT_GE(board.openLine(), 0);
    EXPECT_EQ(readUntil(board.line(), "="), banner + "=");
    // The bytes before the checksum add up to 29 in hexadecimal, so the right checksum would be
    // D7; D8 is off by one and the record must be refused.
    writeAll(board.line(), ":03200000010203D8\n");
    EXPECT_EQ(readUntil(board.line(), "\n"), "bad record 1 (checksum)\r\n");
    board.closeLine();

    // Reopened, the line is as it was; a CR asks for the prompt again.
    ASSERT_GE(board.openLine(), 0);
    writeAll(board.line(), "\r");
    EXPECT_EQ(readUntil(board.line(), "="), banner + "=");
    // An end record and a command in a single write, which the board has to take apart itself. The
    // text waited for starts with the closing quote of the last message, so the first ':' prompt
    // does not end the reading early.
    writeAll(board.line(), ":00000001FF\nnope\r");
    EXPECT_EQ(readUntil(board.line(), "\"\r\n:"), "loaded 0 bytes in 1 record, 0 errors\r\n:nope\r\nunknown command \"nope\"\r\n:");
    board.signal(SIGINT);
    EXPECT_EQ(board.wait(), 0);
}

// Covers a far end that throws away its input on opening the line. The board must offer its banner
// and prompt again without being sent a byte.
TEST(Boardsim, SendsThePromptAgainWhenTheFarEndFlushedIt)
{
    Board board;
    board.start({"--link"});
    ASSERT_GE(board.openLine(), 0);
    usleep(100000); // the start banner is queued by now, and goes
    tcflush(board.line(), TCIFLUSH);
    EXPECT_EQ(readUntil(board.line(), "="), banner + "=");
    // Once the prompt was read it must not come again in the next 200 ms.
    EXPECT_EQ(readUntil(board.line(), "=", 200), "");
}

// Shows that the options change the bytes on the line. The backslashes in the banner reach
// boardsim as typed, and it turns them into CR and LF.
TEST(Boardsim, TestOptionsShapeWhatItSends)
{
    Board board;
    board.start({"--link", "--banner", "BOOT\\r\\n", "--send-after-load", "3a3aff", "--no-command-prompt",
        "--quit-after-run"});
    ASSERT_GE(board.openLine(), 0);
    EXPECT_EQ(readUntil(board.line(), "="), "BOOT\r\n=");
    writeAll(board.line(), ":00000001FF\n");
    // Both colons come from --send-after-load, whose hex digits 3a3aff stand for "::" and 0xFF;
    // the usual ':' prompt is turned off.
    EXPECT_EQ(readUntil(board.line(), "\xff"), "loaded 0 bytes in 1 record, 0 errors\r\n::\xff");
    // The first run ends the board, once its output was read.
    writeAll(board.line(), "/2000\r");
    EXPECT_EQ(readUntil(board.line(), "end of run\r\n"), "/2000\r\nrun 2000\r\nnothing loaded at 2000\r\nend of run\r\n");
    // No signal is sent here: --quit-after-run alone has to bring the status 0.
    EXPECT_EQ(board.wait(), 0);

    Board silent;
    silent.start({"--link", "--no-prompt", "--banner", "hi"});
    ASSERT_GE(silent.openLine(), 0);
    writeAll(silent.line(), "\r");
    // One "hi" from the start and one as the answer to the CR. The '=' must not come, so this read
    // lasts its full 300 ms.
    EXPECT_EQ(readUntil(silent.line(), "=", 300), "hihi");
}

// The link file shows that the board is up. It must then keep running while the pipe is open and
// end with status 0 once the pipe is closed.
TEST(Boardsim, EndsWithItsStandardInputWhenAsked)
{
    Board board;
    board.start({"--link", "--stdin-quit"}, true);
    ASSERT_NE(board.waitForLink(), "");
    EXPECT_EQ(board.wait(100), -1);
    board.closeStdin();
    EXPECT_EQ(board.wait(), 0);
}

TEST(Boardsim, LogsTheLineSettingsTheFarEndMakes)
{
    Board board;
    board.start({"--link", "--log"});
    ASSERT_GE(board.openLine(), 0);
    termios tio;
    tcgetattr(board.line(), &tio);
    cfsetispeed(&tio, B1200);
    cfsetospeed(&tio, B1200);
    // The speed is set before the byte is sent, and the log must keep that order.
    tcsetattr(board.line(), TCSANOW, &tio);
    writeAll(board.line(), "x");
    // This text does not come; the call gives the board 200 ms to write its log.
    readUntil(board.line(), "never", 200);
    std::string log = readFile(board.log());
    size_t settings = log.find("# line 1200 8N1\n");
    ASSERT_NE(settings, std::string::npos) << log;
    // The 'x' is 78 in hexadecimal. The search starts at the settings note, so a byte logged ahead
    // of it does not count.
    EXPECT_NE(log.find(" 78\n", settings), std::string::npos) << log;
    EXPECT_NE(readFile(board.err()).find("the far end set the line to 1200 8N1"), std::string::npos);
}

// A listening socket on the loopback, as an emulated PC's serial port is.
int listenOnLoopback(int port, int& boundPort)
{
    // Port 0 lets the system choose a free port, and `boundPort` tells which one it was.
    // SO_REUSEADDR allows a port that was in use a moment ago to be bound again. Returns -1 when
    // the port cannot be had.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 1) != 0) {
        close(s);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    boundPort = ntohs(a.sin_port);
    return s;
}

// Waits with poll first, so a board that never connects costs `timeoutMs` and does not block the
// test in accept.
int acceptWithin(int server, int timeoutMs)
{
    pollfd p {server, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return -1;
    return accept(server, nullptr, nullptr);
}

// The board starts while nobody listens on the port, so its first attempts are refused and it has
// to keep trying. After that the session is the same as over a pty.
TEST(Boardsim, ServesATcpServerThatStartsListeningLate)
{
    int port = 0;
    int probe = listenOnLoopback(0, port);
    ASSERT_GE(probe, 0);
    close(probe); // free again; boardsim tries it before anyone listens

    Board board;
    board.start({"--tcp", "127.0.0.1:" + std::to_string(port), "--log"});
    // Leaves the board 300 ms to meet the closed port before the server appears.
    usleep(300000);
    int server = listenOnLoopback(port, port);
    ASSERT_GE(server, 0);
    int peer = acceptWithin(server, 3000);
    ASSERT_GE(peer, 0);
    // Closes only the listening socket; the accepted connection in `peer` stays open.
    close(server);

    EXPECT_EQ(readUntil(peer, "="), banner + "=");
    writeAll(peer, sampleAsSent());
    EXPECT_EQ(readUntil(peer, ":"), "loaded 208 bytes in 15 records, 0 errors\r\n:");
    writeAll(peer, "/2000\r");
    EXPECT_NE(readUntil(peer, "end of run\r\n").find("end of run"), std::string::npos);
    EXPECT_NE(readFile(board.log()).find("# far end tcp 127.0.0.1:"), std::string::npos);

    // The PC going away ends the board.
    close(peer);
    EXPECT_EQ(board.wait(), 0);
}

// Status 1 stands for a line that could not be had, status 2 for arguments that make no sense.
// Each case also looks for a part of its message, so a refusal for another reason does not pass.
TEST(Boardsim, RefusesWhatItCannotServe)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--tcp", "192.0.2.1:5000"}, 1, "not a loopback address"},
        {{"--tcp", "127.0.0.1:1", "--connect-timeout", "0"}, 1, "cannot connect"},
        {{"--tcp", "127.0.0.1"}, 2, "HOST:PORT"},
        {{"--send-after-load", "3a3"}, 2, "hex"},
        {{"--banner", "\\q"}, 2, "escape"},
        {{"--frobnicate"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        // Names the arguments in every failure message from inside the loop.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        Board board;
        board.start(c.args);
        EXPECT_EQ(board.wait(), c.status);
        EXPECT_NE(readFile(board.err()).find(c.message), std::string::npos) << readFile(board.err());
    }

    Board help;
    help.start({"--help"});
    EXPECT_EQ(help.wait(), 0);
    std::string text = readFile(help.out());
    for (const char* option : {"--link", "--tcp", "--connect-timeout", "--banner", "--no-prompt", "--no-command-prompt",
             "--send-after-load", "--prompt-repeats", "--log", "--quit-after-run", "--stdin-quit", "--quiet",
             "--version"})
        EXPECT_NE(text.find(option), std::string::npos) << option;

    // As the programs and lcdsim answer it.
    Board version;
    version.start({"--version"});
    EXPECT_EQ(version.wait(), 0);
    // rfind from position 0 gives 0 only when the output starts with this text; the version after
    // it is left open.
    EXPECT_EQ(readFile(version.out()).rfind("boardsim (seriallink) ", 0), 0u) << readFile(version.out());
}

} // namespace
