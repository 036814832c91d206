// However a program ends, the terminal it ran on gets its line editing and
// echo back exactly as before, and what it wrote to a redirected standard
// output is all there.
//
// A failed write (status 255) cannot be brought about here: the programs
// wait until the transmitter is empty, and nothing but their own next byte
// can make it busy again before serWrite looks. That end goes through
// exit() and the same restore as the ends below.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <string.h>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/lock_file.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/read_text.h"

using namespace harness;
using namespace reliability;

namespace {

const std::string speedQuestion = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n";
const std::string exitHint = "'x' for exit, 'y' for prompt\n";
const std::string menu = "\n\n\te ... enter text\n\tc ... clear LCD screen\n\tf ... turn off LCD\n"
                         "\tn ... turn on LCD\n\ts ... small LCD cursor\n\tb ... big LCD cursor\n"
                         "\tL ... shift left characters\n\tR ... shift right characters\n"
                         "\tl ... write left characters\n\tr ... write right characters\n"
                         "\tx ... exit\n\n\tyour choice: ";

struct Session : Setup {
    Session() { drive.write("file.hex", ":hi\n"); }

    bool lineAt(unsigned baud)
    {
        return waitUntil([&] { return baudOf(line.settings()) == baud; }, 3000);
    }

    // Set up its line and now asleep, waiting for a key.
    bool waitingForAKey(unsigned baud)
    {
        return lineAt(baud) && waitUntil([&] { return sleepingInPoll(run->pid()); }, 3000);
    }
};

// Each program, brought to a point where it waits, with what its standard
// output holds by then; `endKeys` end it normally from there.
struct Target {
    const char* program;
    std::function<void(Session&)> reachWait;
    std::string stdoutSoFar;
    std::string endKeys;
};

const Target targets[] = {
    {"linkprobe",
        [](Session& s) {
            s.console.type("c");
            ASSERT_TRUE(s.waitingForAKey(9600));
        },
        reportOfOnePort + speedQuestion + exitHint, "x"},
    {"panelctl", [](Session& s) { ASSERT_TRUE(s.waitingForAKey(4800)); }, reportOfOnePort + menu, "x"},
    // In the terminal step, having shown what the board sent.
    {"hexsend-9600",
        [](Session& s) {
            ASSERT_TRUE(s.lineAt(9600));
            s.line.send("=");
            ASSERT_TRUE(s.line.waitForBytes(4)); // the file
            s.line.send("xyz:");
            ASSERT_TRUE(s.line.waitForBytes(4 + 6)); // the reply, after ':' was shown
        },
        reportOfOnePort + "\n\n=\n\nxyz:", "k"},
};

const int lineLost = -1;
const struct {
    const char* name;
    int signal; // 0: the program's own normal end
} ways[] = {{"normal end", 0}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT},
    {"line lost", lineLost}};

TEST(WaysOut, EveryEndRestoresTheTerminalAndKeepsRedirectedOutput)
{
    for (const Target& target : targets) {
        for (const auto& way : ways) {
            for (bool toFile : {false, true}) {
                SCOPED_TRACE(std::string(target.program) + ", " + way.name +
                             (toFile ? ", standard output to a file" : ", standard output on the terminal"));
                Session s;
                std::string outPath = s.drive.path() + "/stdout";
                int out = toFile ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                 : s.console.programSide();
                s.start(target.program, s.console.programSide(), out);
                if (toFile)
                    close(out);
                target.reachWait(s);
                if (testing::Test::HasFatalFailure())
                    return;
                ASSERT_TRUE(rawOn(s.console.settings())) << "the terminal was never taken";

                if (way.signal == lineLost)
                    s.line.hangUp();
                else if (way.signal)
                    s.run->signal(way.signal);
                else
                    s.console.type(target.endKeys);
                // The loader waits in its terminal step, its file gone out
                // whole: a lost line still leaves it loaded.
                int lostStatus = std::string(target.program).rfind("hexsend", 0) == 0 ? 0 : 1;
                int status = way.signal == lineLost ? lostStatus : way.signal ? 128 + way.signal : 0;
                EXPECT_EQ(s.run->wait(), status) << s.run->errors();
                EXPECT_TRUE(sameModes(s.console.settings(), s.before));
                if (way.signal == lineLost)
                    EXPECT_EQ(s.run->errors().rfind("COM1 (", 0), 0u) << s.run->errors();
                else
                    EXPECT_EQ(s.run->errors(), "");
                if (toFile)
                    EXPECT_EQ(readText(outPath), target.stdoutSoFar);
                else
                    EXPECT_TRUE(s.console.waitFor(reportOfOnePort));
            }
        }
    }
}

// Every signal whose default would end the process ends it as SIGTERM
// does, from outside: by that signal, the terminal restored, the lock file
// gone. A SIGALRM from outside is not the program's own timer.
TEST(WaysOut, EverySignalThatWouldEndItEndsItCleanly)
{
    std::vector<int> signals = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
        SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS,
        SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    for (int sig : signals) {
        SCOPED_TRACE(std::string("signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")");
        Session s;
        s.start("linkprobe");
        targets[0].reachWait(s);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(lockOwner(s.line.path()), s.run->pid());
        s.run->signal(sig);
        EXPECT_EQ(s.run->wait(), 128 + sig) << s.run->errors();
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
        EXPECT_EQ(access(lockFileOf(s.line.path()).c_str(), F_OK), -1) << "the lock file was left";
        EXPECT_EQ(s.run->errors(), "");
    }
}

// Keys typed ahead of the one that ends a program are the shell's: the
// program reads its last key (a whole cursor key's sequence) and no further.
TEST(WaysOut, TypeAheadStaysForTheShell)
{
    const std::string typeAhead = "ls -l\r";
    const struct {
        const Target& target;
        std::string lastKey;
    } cases[] = {{targets[0], "x"}, {targets[1], "x"}, {targets[2], "\x1b[A"}, {targets[2], "\x1b[1;5D"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target.program) + ", last key " + std::to_string(c.lastKey.size()) + " bytes");
        Session s;
        s.start(c.target.program, s.console.programSide(), s.console.programSide());
        c.target.reachWait(s);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return sleepingInPoll(s.run->pid()); }, 3000));
        s.console.type(c.lastKey + typeAhead); // all at once, as a quick typist or a paste
        EXPECT_EQ(s.run->wait(), 0) << s.run->errors();
        EXPECT_EQ(s.console.unread(), typeAhead);
    }
}

// Two ending signals at once (Ctrl-C and Ctrl-\\ together, or GNU timeout,
// which signals the program and then its group): it still ends by the one
// it took first, with its standard output all there. Both are sent while it
// is stopped, so that they arrive together.
TEST(WaysOut, TwoSignalsAtOnceKeepRedirectedOutput)
{
    for (const Target& target : targets) {
        SCOPED_TRACE(target.program);
        Session s;
        std::string outPath = s.drive.path() + "/stdout";
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        s.start(target.program, s.console.programSide(), out);
        close(out);
        target.reachWait(s);
        if (HasFatalFailure())
            return;
        s.run->signal(SIGSTOP);
        ASSERT_TRUE(waitUntil([&] { return processState(s.run->pid()) == 'T'; }, 2000));
        s.run->signal(SIGINT);
        s.run->signal(SIGQUIT);
        s.run->signal(SIGCONT);
        int status = s.run->wait();
        EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGQUIT) << status;
        EXPECT_EQ(readText(outPath), target.stdoutSoFar);
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
    }
}

// Standard output into a pipe that is full and never read: a signal still
// ends the program, after a short try at writing out what it holds.
TEST(WaysOut, SignalEndsTheProgramThoughItsOutputCannotBeWritten)
{
    Session s;
    int pipeOut[2];
    ASSERT_EQ(pipe2(pipeOut, O_CLOEXEC), 0);
    int capacity = fcntl(pipeOut[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    ASSERT_EQ(write(pipeOut[1], std::string(capacity, '.').data(), capacity), capacity);
    s.start("panelctl", s.console.programSide(), pipeOut[1]);
    close(pipeOut[1]);
    targets[1].reachWait(s);
    if (HasFatalFailure())
        return;
    s.run->signal(SIGTERM);
    EXPECT_EQ(s.run->wait(5000), 128 + SIGTERM);
    EXPECT_TRUE(sameModes(s.console.settings(), s.before));
    close(pipeOut[0]);
}

// Started with a signal ignored (nohup, a background job): it stays ignored.
TEST(WaysOut, AnIgnoredSignalStaysIgnored)
{
    for (const Target& target : targets) {
        // SIGALRM too, though the program's own bound on its ending uses it.
        for (int sig : {SIGHUP, SIGALRM}) {
            SCOPED_TRACE(std::string(target.program) + ", " + strsignal(sig));
            Session s;
            s.start(target.program, s.console.programSide(), s.console.programSide(), sig);
            target.reachWait(s);
            if (HasFatalFailure())
                return;
            s.run->signal(sig);
            s.console.settle(50);
            ASSERT_TRUE(s.run->running());
            s.console.type(target.endKeys);
            EXPECT_EQ(s.run->wait(), 0);
            EXPECT_TRUE(sameModes(s.console.settings(), s.before));
        }
    }
}

// Ctrl-Z, then fg: while stopped the shell has its terminal as it was; once
// continued, the program has its keys one by one again and has lost nothing
// from the line.
TEST(WaysOut, StoppedAndContinued)
{
    for (const Target& target : targets) {
        SCOPED_TRACE(target.program);
        Session s;
        s.start(target.program, s.console.programSide(), s.console.programSide(), 0, true);
        target.reachWait(s);
        if (HasFatalFailure())
            return;
        size_t sent = s.line.received().size();

        s.run->signal(SIGTSTP);
        ASSERT_TRUE(waitUntil([&] { return processState(s.run->pid()) == 'T'; }, 2000));
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
        s.line.send(":");
        s.run->signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return rawOn(s.console.settings()); }, 2000));

        bool isLoader = std::string(target.program).rfind("hexsend", 0) == 0;
        if (isLoader) { // the ':' that came while it was stopped is answered
            ASSERT_TRUE(s.line.waitForBytes(sent + 6));
            EXPECT_EQ(s.line.receivedText().substr(sent), "/2000\r");
        }
        s.console.type(target.endKeys);
        EXPECT_EQ(s.run->wait(), 0);
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
    }
}

// A script's keys run out: a program that needs another key ends with a
// word and status 1 instead of hanging; its output is all there.
TEST(WaysOut, EndOfKeyboardInput)
{
    const struct {
        const char* program;
        std::string stdoutSoFar;
    } cases[] = {{"linkprobe", reportOfOnePort + speedQuestion}, {"panelctl", reportOfOnePort + menu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Session s;
        int keys[2];
        ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
        std::string outPath = s.drive.path() + "/stdout";
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        s.start(c.program, keys[0], out);
        close(keys[0]);
        close(out);
        close(keys[1]);
        EXPECT_EQ(s.run->wait(), 1);
        EXPECT_EQ(s.run->errors(), "keyboard input ended\n");
        EXPECT_EQ(readText(outPath), c.stdoutSoFar);
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
    }
}

// The loader never has to read a key: with the keyboard gone it serves the
// board until it is stopped, and it waits without spinning.
TEST(WaysOut, LoaderRunsOnQuietlyWhenTheKeyboardEnds)
{
    Session s;
    int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::string outPath = s.drive.path() + "/stdout";
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    s.start("hexsend-9600", devNull, out);
    close(devNull);
    close(out);
    targets[2].reachWait(s);
    if (HasFatalFailure())
        return;

    long msBefore = cpuMs(s.run->pid());
    usleep(500 * 1000);
    EXPECT_LT(cpuMs(s.run->pid()) - msBefore, 100) << "busy while idle";
    EXPECT_TRUE(s.run->running());

    s.run->signal(SIGTERM);
    EXPECT_EQ(s.run->wait(), 128 + SIGTERM);
    // Without a terminal for the keyboard, direct output joins standard output.
    EXPECT_EQ(readText(outPath), reportOfOnePort + "\n\n=\n:hi\nxyz:");
}

// The keyboard's terminal goes away under linkprobe and panelctl, which
// wait for keys: they end with status 1 instead of waiting forever.
TEST(WaysOut, TerminalHungUp)
{
    for (const Target& target : {targets[0], targets[1]}) {
        SCOPED_TRACE(target.program);
        Session s;
        s.start(target.program, s.console.programSide(), s.console.programSide());
        target.reachWait(s);
        if (HasFatalFailure())
            return;
        s.console.hangUp();
        EXPECT_EQ(s.run->wait(2000), 1);
        EXPECT_EQ(s.run->errors(), "keyboard input ended\n");
    }
}

// Redirected, standard output goes in blocks of 512 bytes, as from a DOS
// program, and the rest when the program ends.
TEST(WaysOut, RedirectedStandardOutputGoesInBlocksOf512)
{
    Session s;
    int pipeOut[2];
    ASSERT_EQ(pipe2(pipeOut, O_CLOEXEC | O_NONBLOCK), 0);
    s.start("panelctl", s.console.programSide(), pipeOut[1]);
    close(pipeOut[1]);
    targets[1].reachWait(s);
    if (HasFatalFailure())
        return;
    std::string got;
    readAvailable(pipeOut[0], got, 50);
    EXPECT_EQ(got, "") << "less than a block so far";
    s.console.type("q"); // no instruction: the menu again
    ASSERT_TRUE(waitUntil([&] { readAvailable(pipeOut[0], got, 0); return got.size() >= 512; }, 3000));
    readAvailable(pipeOut[0], got, 50);
    EXPECT_EQ(got, (reportOfOnePort + menu + menu).substr(0, 512));
    s.console.type("x");
    EXPECT_EQ(s.run->wait(), 0);
    readAvailable(pipeOut[0], got, 50);
    EXPECT_EQ(got, reportOfOnePort + menu + menu);
    close(pipeOut[0]);
}

// Redirected output that has to wait for a slow reader loses none of it:
// not to a signal meanwhile (fg or bg sends SIGCONT), nor when whoever
// started the program left the pipe non-blocking. Every byte from the
// board is there, in order.
TEST(WaysOut, RedirectedOutputLosesNothingWhileItWaits)
{
    const struct {
        const char* what;
        bool nonBlocking;
        int signals;
    } cases[] = {{"SIGCONT while the write waits", false, 3}, {"a non-blocking pipe", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        int pipeOut[2];
        ASSERT_EQ(pipe2(pipeOut, O_CLOEXEC), 0);
        fcntl(pipeOut[0], F_SETFL, O_NONBLOCK);
        if (c.nonBlocking)
            fcntl(pipeOut[1], F_SETFL, O_NONBLOCK);
        ASSERT_GT(fcntl(pipeOut[0], F_SETPIPE_SZ, 4096), 0);
        s.start("hexsend-9600", s.console.programSide(), pipeOut[1]);
        close(pipeOut[1]);
        const Target& loader = targets[2];
        loader.reachWait(s);
        if (HasFatalFailure())
            return;
        std::string flood;
        for (int i = 0; i < 7000; i++)
            flood += char('A' + i % 26);
        // More than the pipe holds: the program's write waits.
        for (size_t at = 0; at < flood.size(); at += 1000) {
            s.line.send(flood.substr(at, 1000));
            usleep(20 * 1000);
        }
        usleep(200 * 1000);
        for (int i = 0; i < c.signals; i++) {
            s.run->signal(SIGCONT);
            usleep(50 * 1000);
        }
        const std::string expected = loader.stdoutSoFar + flood;
        std::string got;
        // All but the last, partial block, which goes when the program ends.
        const size_t blocks = expected.size() / 512 * 512;
        waitUntil([&] { readAvailable(pipeOut[0], got, 0); return got.size() >= blocks; }, 5000);
        s.console.settle(200); // the rest of the board's bytes taken off the line
        s.console.type(loader.endKeys);
        EXPECT_EQ(s.run->wait(), 0);
        readAvailable(pipeOut[0], got, 50);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the output differs from the board's bytes";
        close(pipeOut[0]);
    }
}

// Standard output into a pipe whose reader has gone: the program dies of
// it, as Unix programs do, but the terminal still gets its modes back.
TEST(WaysOut, ReaderOfStandardOutputGone)
{
    const struct {
        const char* program;
        std::function<void(Session&)> flood; // more than 512 bytes of standard output
    } cases[] = {
        {"linkprobe", [](Session& s) { s.console.type(std::string(600, 'y')); }},
        {"panelctl", [](Session& s) { s.console.type("qqq"); }},
        {"hexsend-9600", [](Session& s) { s.line.send(std::string(600, '.')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Target& target = *std::find_if(std::begin(targets), std::end(targets),
            [&](const Target& t) { return std::string(t.program) == c.program; });
        Session s;
        int pipeOut[2];
        ASSERT_EQ(pipe2(pipeOut, O_CLOEXEC), 0);
        s.start(c.program, s.console.programSide(), pipeOut[1]);
        close(pipeOut[1]);
        close(pipeOut[0]);
        target.reachWait(s);
        if (HasFatalFailure())
            return;
        c.flood(s);
        EXPECT_EQ(s.run->wait(3000), 128 + SIGPIPE);
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
    }
}

} // namespace
