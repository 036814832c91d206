// The UUCP lock file (/var/lock/LCK..name) that minicom and its kin use:
// a line minicom holds is refused by our programs, a line ours hold is
// refused by minicom, a dead owner's lock is taken over, and ours goes at
// every way out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fstream>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/lock_file.h"
#include "tests/harness/read_text.h"

using namespace harness;
using namespace reliability;

namespace {

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Debian's minicom on a console of its own, on `line`, with a settings file
// that sends the line nothing at start, so all it does is lock and listen.
struct Minicom {
    TempDir home;
    Console console;
    std::unique_ptr<Process> run;

    explicit Minicom(const std::string& line)
    {
        home.write(".minirc.dfl", "pu minit\npu mreset\n");
        run = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/minicom", "-D", line},
            std::map<std::string, std::string>{{"HOME", home.path()}, {"TERM", "vt100"}, {"LANG", "C"}},
            console.programSide(), console.programSide());
    }
};

// Each program up to where it holds the line; and how it is ended there.
struct Holder {
    const char* program;
    std::function<void(reliability::Setup&)> reachHold;
    std::string endKeys;
    int status = 0; // when ended so
};

const Holder holders[] = {
    {"linkprobe",
        [](reliability::Setup& s) {
            ASSERT_TRUE(s.console.waitFor("9600\n"));
            s.console.type("a");
            ASSERT_TRUE(s.console.waitFor("'y' for prompt\n"));
        },
        "x"},
    {"panelctl", [](reliability::Setup& s) { ASSERT_TRUE(s.console.waitFor("your choice: ")); }, "x"},
    // A key in the prompt wait: nothing loaded.
    {"hexsend-9600", [](reliability::Setup& s) { ASSERT_TRUE(s.console.waitFor("Anzahl der Ports: 1\n\n\n")); }, "k",
        1},
};

TEST(LockFile, MinicomHoldsTheLineAndOurProgramsAreRefused)
{
    Line line;
    Minicom minicom(line.path());
    ASSERT_TRUE(waitUntil([&] { return lockOwner(line.path()) == minicom.run->pid(); }, 5000))
        << "minicom made no lock file " << lockFileOf(line.path());
    // minicom locks first and sets the line up after: its greeting comes
    // once that is done, and the line is compared from then on.
    ASSERT_TRUE(minicom.console.waitFor("Press CTRL-A Z for help", 10000)) << minicom.console.output();
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.program);
        reliability::Setup s;
        termios lineBefore = line.settings();
        s.run = std::make_unique<Process>(h.program, s.console,
            std::map<std::string, std::string>{{"COM1", line.path()}, {"DRIVE_D", s.drive.path()}});
        if (std::string(h.program) == "linkprobe") {
            ASSERT_TRUE(s.console.waitFor("9600\n"));
            s.console.type("a");
        }
        EXPECT_EQ(s.run->wait(), 1);
        EXPECT_EQ(s.run->errors(), heldByMessage(line.path(), minicom.run->pid()));
        EXPECT_TRUE(sameModes(line.settings(), lineBefore)) << "the refused program set the line";
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
        EXPECT_EQ(lockOwner(line.path()), minicom.run->pid());
    }
    EXPECT_TRUE(minicom.run->running());
    minicom.run->signal(SIGTERM);
    minicom.run->wait();
}

TEST(LockFile, OurProgramHoldsTheLineAndMinicomIsRefused)
{
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.program);
        reliability::Setup s;
        s.drive.write("file.hex", ":00000001FF\n");
        s.start(h.program);
        h.reachHold(s);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(lockOwner(s.line.path()), s.run->pid());
        {
            Minicom minicom(s.line.path());
            EXPECT_EQ(minicom.run->wait(5000), 1);
            EXPECT_NE(minicom.run->errors().find("Device " + s.line.path() + " is locked."), std::string::npos)
                << minicom.run->errors();
        }
        EXPECT_TRUE(s.run->running());
        EXPECT_EQ(lockOwner(s.line.path()), s.run->pid());
        s.console.type(h.endKeys);
        EXPECT_EQ(s.run->wait(), h.status);
        EXPECT_FALSE(exists(lockFileOf(s.line.path())));
    }
    // Once ours has gone, minicom takes the line.
    Line line;
    Minicom minicom(line.path());
    EXPECT_TRUE(waitUntil([&] { return lockOwner(line.path()) == minicom.run->pid(); }, 5000));
    minicom.run->signal(SIGTERM);
    minicom.run->wait();
}

// A lock file whose process has gone (a tool that crashed) is stale: the
// program takes it over, and removes it when it ends. So is one whose
// number went to a process that has not had the line open for a while.
TEST(LockFile, AStaleLockIsTakenOver)
{
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    pid_t other = fork(); // lives, but never opens the line
    if (other == 0) {
        pause();
        _exit(0);
    }
    const struct {
        const char* what;
        pid_t owner;
        bool binary;
        int ageSeconds;
    } cases[] = {
        {"a process that has gone", gone, false, 0},
        {"the same, its number written as older tools do", gone, true, 0},
        {"a number another process now has", other, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reliability::Setup s;
        const std::string lock = lockFileOf(s.line.path());
        char text[16];
        snprintf(text, sizeof text, "%10d\n", (int)c.owner);
        ASSERT_TRUE(writeLockFile(s.line.path(), c.binary ? std::string((const char*)&c.owner, sizeof c.owner) : text));
        if (c.ageSeconds) {
            timespec times[2] = {{time(nullptr) - c.ageSeconds, 0}, {time(nullptr) - c.ageSeconds, 0}};
            utimensat(AT_FDCWD, lock.c_str(), times, 0);
        }
        s.start("panelctl");
        ASSERT_TRUE(s.console.waitFor("your choice: ")) << s.run->errors();
        EXPECT_EQ(lockOwner(s.line.path()), s.run->pid());
        s.console.type("x");
        EXPECT_EQ(s.run->wait(), 0);
        EXPECT_EQ(s.run->errors(), "");
        EXPECT_FALSE(exists(lock));
    }
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

// A lock written as "%d\n" is four bytes long when its number has three
// digits (process numbers are small in a container): it is text, not the
// binary number of older tools, and its live owner keeps the line. Process
// 1 stands for that owner here; its lock is new, so the line counts as held.
TEST(LockFile, AFourByteTextLockIsReadAsText)
{
    reliability::Setup s;
    const std::string lock = lockFileOf(s.line.path());
    ASSERT_TRUE(writeLockFile(s.line.path(), "  1\n"));
    s.start("panelctl");
    EXPECT_EQ(s.run->wait(), 1);
    EXPECT_EQ(s.run->errors(), heldByMessage(s.line.path(), 1));
    EXPECT_EQ(readText(lock), "  1\n");
    unlink(lock.c_str());
}

// However the program ends, its lock file goes with it.
TEST(LockFile, OursGoesAtEveryWayOut)
{
    const struct {
        const char* how;
        std::function<void(reliability::Setup&)> end;
        int status;
    } ends[] = {
        {"x", [](reliability::Setup& s) { s.console.type("x"); }, 0},
        {"SIGTERM", [](reliability::Setup& s) { s.run->signal(SIGTERM); }, 128 + SIGTERM},
        {"SIGINT", [](reliability::Setup& s) { s.run->signal(SIGINT); }, 128 + SIGINT},
        {"SIGHUP", [](reliability::Setup& s) { s.run->signal(SIGHUP); }, 128 + SIGHUP},
        {"the line lost", [](reliability::Setup& s) { s.line.hangUp(); }, 1},
        {"the terminal hung up", [](reliability::Setup& s) { s.console.hangUp(); }, -2},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        reliability::Setup s;
        s.start("linkprobe");
        holders[0].reachHold(s);
        if (HasFatalFailure())
            return;
        const std::string lock = lockFileOf(s.line.path());
        ASSERT_EQ(lockOwner(s.line.path()), s.run->pid());
        e.end(s);
        int status = s.run->wait();
        if (e.status != -2)
            EXPECT_EQ(status, e.status);
        else
            EXPECT_NE(status, -1);
        EXPECT_FALSE(exists(lock));
    }
}

// A tool that locks with flock alone (picocom, tio) still keeps ours off,
// and the lock file ours made on the way is gone again.
TEST(LockFile, AFlockHolderIsStillRefusedAndLeavesNoLockFileBehind)
{
    reliability::Setup s;
    int fd = open(s.line.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    s.start("panelctl");
    EXPECT_EQ(s.run->wait(), 1);
    EXPECT_EQ(s.run->errors(), "COM1 (" + s.line.path() + "): in use by another program\n");
    EXPECT_FALSE(exists(lockFileOf(s.line.path())));
    close(fd);
}

// A lock file this user may not read says nothing of its owner: the
// program says so, rather than that someone keeps making it.
TEST(LockFile, ALockFileThatCannotBeReadIsNamed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    reliability::Setup s;
    ASSERT_EQ(chmod(s.line.path().c_str(), 0666), 0);
    const std::string lock = lockFileOf(s.line.path());
    ASSERT_TRUE(writeLockFile(s.line.path(), "         1\n", 0600));
    Process run(asNobody({programPath("panelctl")}), s.env(), s.console.programSide(), s.console.programSide());
    EXPECT_EQ(run.wait(), 1);
    EXPECT_EQ(run.errors(),
        "COM1 (" + s.line.path() + "): cannot read the lock file " + lock + ": Permission denied\n");
    EXPECT_TRUE(exists(lock));
    unlink(lock.c_str());
}

// The lock directory is open to everyone (Debian's /var/lock is 1777):
// what another user planted at the lock file's name neither blocks the
// program nor is followed or removed; it is named, and the line not used.
TEST(LockFile, WhatIsPlantedAtTheLockFileIsNamedAndLeftAlone)
{
    TempDir elsewhere;
    elsewhere.write("target", "precious\n");
    const struct {
        const char* kind;
        std::function<int(const std::string&)> plant;
        bool directory;
    } cases[] = {
        {"a FIFO", [](const std::string& at) { return mkfifo(at.c_str(), 0666); }, false},
        {"a directory", [](const std::string& at) { return mkdir(at.c_str(), 0755); }, true},
        {"a symbolic link", [&](const std::string& at) { return symlink(elsewhere.file("target").c_str(), at.c_str()); },
            false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        reliability::Setup s;
        const std::string lock = lockFileOf(s.line.path());
        ASSERT_EQ(c.plant(lock), 0);
        s.start("panelctl");
        EXPECT_EQ(s.run->wait(), 1);
        EXPECT_EQ(s.run->errors(),
            "COM1 (" + s.line.path() + "): the lock file " + lock + " is " + c.kind + ", not a lock file\n");
        struct stat st;
        EXPECT_EQ(lstat(lock.c_str(), &st), 0) << "removed";
        c.directory ? rmdir(lock.c_str()) : unlink(lock.c_str());
    }
    EXPECT_EQ(readText(elsewhere.file("target")), "precious\n");
}

// A number no process can have (past the kernel's limit, or wrapping to 1
// or -1 as an int) names no owner: the lock is stale and taken over.
TEST(LockFile, ANumberOutOfRangeIsStale)
{
    const std::string cases[] = {"4294967297\n", "99999999999999999999\n", "-1\n", std::string(1 << 20, '7')};
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.substr(0, 24));
        reliability::Setup s;
        ASSERT_TRUE(writeLockFile(s.line.path(), content));
        s.start("panelctl");
        ASSERT_TRUE(s.console.waitFor("your choice: ")) << s.run->errors();
        EXPECT_EQ(lockOwner(s.line.path()), s.run->pid());
        s.console.type("x");
        EXPECT_EQ(s.run->wait(), 0);
        EXPECT_EQ(s.run->errors(), "");
        EXPECT_FALSE(exists(lockFileOf(s.line.path())));
        unlink(lockFileOf(s.line.path()).c_str()); // what a refusing program left
    }
}

// The temporary file a lock is made in has a name no neighbour can foresee
// and is made new: a FIFO or a hard link planted where the process number
// would name it is never opened. The program is held before it starts
// until they are in place.
TEST(LockFile, NothingPlantedAtTheTemporaryNameIsOpened)
{
    TempDir elsewhere;
    elsewhere.write("target", "precious\n");
    const struct {
        const char* kind;
        std::function<int(const std::string&)> plant;
    } cases[] = {
        {"a FIFO", [](const std::string& at) { return mkfifo(at.c_str(), 0666); }},
        {"a hard link", [&](const std::string& at) { return link(elsewhere.file("target").c_str(), at.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        reliability::Setup s;
        int gate[2];
        ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
        const std::string program = programPath("panelctl"), com1 = "COM1=" + s.line.path();
        pid_t pid = fork();
        if (pid == 0) {
            char go;
            if (read(gate[0], &go, 1) != 1)
                _exit(127);
            setsid();
            int tty = s.console.programSide();
            dup2(tty, 0);
            dup2(tty, 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            char* env[] = {(char*)com1.c_str(), (char*)"COM2=", (char*)"COM3=", (char*)"COM4=", nullptr};
            execle(program.c_str(), program.c_str(), (char*)nullptr, env);
            _exit(127);
        }
        const std::string planted = "/var/lock/LTMP.." + std::to_string(pid);
        EXPECT_EQ(c.plant(planted), 0);
        ASSERT_EQ(write(gate[1], "g", 1), 1);
        close(gate[0]);
        close(gate[1]);
        bool menu = s.console.waitFor("your choice: ", 5000);
        EXPECT_TRUE(menu) << "the program did not get through its lock";
        if (menu) {
            EXPECT_EQ(lockOwner(s.line.path()), pid);
            s.console.type("x");
        }
        int status = -1;
        for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; i++)
            usleep(10000);
        if (kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        removeLockFilesOf(pid);
        unlink(planted.c_str());
        EXPECT_EQ(readText(elsewhere.file("target")), "precious\n");
    }
}

// A stale lock file another user made, in the sticky lock directory, is
// one this user may not remove: the program says so, rather than that
// someone keeps making it.
TEST(LockFile, AStaleLockOfAnotherUserIsNamed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    struct stat dir;
    if (stat("/var/lock", &dir) != 0 || !(dir.st_mode & S_ISVTX))
        GTEST_SKIP() << "the lock directory is not sticky here";
    reliability::Setup s;
    ASSERT_EQ(chmod(s.line.path().c_str(), 0666), 0);
    const std::string lock = lockFileOf(s.line.path());
    ASSERT_TRUE(writeLockFile(s.line.path(), "4294967297\n"));
    Process run(asNobody({programPath("panelctl")}), s.env(), s.console.programSide(), s.console.programSide());
    EXPECT_EQ(run.wait(), 1);
    EXPECT_EQ(run.errors(),
        "COM1 (" + s.line.path() + "): cannot remove the stale lock file " + lock + ": Operation not permitted\n");
    EXPECT_TRUE(exists(lock));
    unlink(lock.c_str());
}

} // namespace
