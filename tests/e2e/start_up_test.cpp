// What happens before a program's own work begins on Linux: the command line
// (--help, --version, anything else refused) and standard descriptors that
// the caller left closed.
#include <gtest/gtest.h>

#include <ctype.h>
#include <fcntl.h>
#include <signal.h>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/builds.h"
#include "tests/harness/read_text.h"

using namespace harness;
using namespace reliability;

namespace {

// Set to what no program would choose, so any touch of the line shows.
void markLine(Line& line)
{
    termios tio = line.settings();
    cfsetispeed(&tio, B300);
    cfsetospeed(&tio, B300);
    tio.c_lflag |= ICANON | ECHO;
    int fd = open(line.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    close(fd);
}

struct Answer {
    std::vector<std::string> args;
    int status;
    bool onStdout; // the answer goes to standard output, else to standard error
    std::string mustHold;
};

// Each program on a console, with a line and a drive: the arguments answer
// or refuse, and neither the console's terminal settings nor the line
// change; no port report, nothing sent. $LINE stands for the line's path.
TEST(StartUp, HelpVersionAndListAnswerAndAnythingElseIsRefusedTouchingNothing)
{
    for (const Build& build : allBuilds()) {
        const std::string& name = build.name;
        const bool loader = build.isLoader();
        std::vector<Answer> answers = {
            {{"--help"}, 0, true, "usage: " + name + " [-p PORT]"},
            {{"-h"}, 0, true, "usage: " + name + " [-p PORT]"},
            {{"--version"}, 0, true, name + " (seriallink) "},
            {{"--list"}, 0, true, "\nThe ports now:\n  COM1  $LINE\n  COM2  none (set but empty)\n"},
            {{"-p", "", "--list"}, 0, true, "  COM1  none (set but empty)\n"},
            {{"--bogus"}, 2, false, name + ": unknown option \"--bogus\"\nusage: " + name + " [-p PORT]"},
            {{"-p"}, 2, false, name + ": -p needs a value\nusage: "},
            {{"--version=2"}, 2, false, name + ": --version takes no value\nusage: "},
            {{"/dev/pts/99"}, 2, false, name + ": \"/dev/pts/99\" is a port: give it as -p /dev/pts/99\n"},
            {{""}, 2, false, "usage: "},
        };
        if (loader) {
            answers.push_back({{"a.hex", "b.hex"}, 2, false, "takes one file (got \"a.hex\" and \"b.hex\")\n"});
            const std::string forms = " takes seconds from 0.001 to 86400 in digits, with at most three decimals, "
                                      "such as 5 or 0.5 (got \"";
            answers.push_back({{"--prompt-wait", "0"}, 2, false, "--prompt-wait" + forms + "0\")\n"});
            answers.push_back({{"--prompt-wait", "1e-9"}, 2, false, "--prompt-wait" + forms + "1e-9\")\n"});
            answers.push_back({{"--quiet-end=1.5s"}, 2, false, "--quiet-end" + forms + "1.5s\")\n"});
            answers.push_back({{"--expect"}, 2, false, name + ": --expect needs a value\nusage: "});
            answers.push_back({{"--timeout", "0"}, 2, false, "--timeout" + forms + "0\")\n"});
            answers.push_back({{"--fail", "PASS\\q"}, 2, false,
                "--fail \"PASS\\q\": no escape \\q; \\r \\n \\t \\\\ and \\xHH are taken\n"});
            answers.push_back({{"--expect=\\x4"}, 2, false, "--expect \"\\x4\": \\x takes two hex digits"});
            answers.push_back({{"--progress=yes"}, 2, false, "--progress takes no value"});
        } else {
            answers.push_back({{"myfile.hex"}, 2, false, "takes no file (got \"myfile.hex\")"});
            answers.push_back({{"--prompt-wait", "5"}, 2, false, "unknown option \"--prompt-wait\""});
        }
        for (const Answer& a : answers) {
            SCOPED_TRACE(name + " " + a.args[0] + (a.args.size() > 1 ? " " + a.args[1] : ""));
            reliability::Setup s;
            s.drive.write("file.hex", ":00000001FF\n");
            markLine(s.line);
            termios lineBefore = s.line.settings();
            std::vector<std::string> command = {programPath(name)};
            command.insert(command.end(), a.args.begin(), a.args.end());
            std::string mustHold = a.mustHold;
            if (size_t at = mustHold.find("$LINE"); at != std::string::npos)
                mustHold.replace(at, 5, s.line.path());
            std::string outPath = s.drive.file("stdout");
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            Process run(command, s.env(), s.console.programSide(), out);
            close(out);
            ASSERT_EQ(run.wait(3000), a.status) << run.errors();
            const std::string said = a.onStdout ? readText(outPath) : run.errors();
            EXPECT_NE(said.find(mustHold), std::string::npos) << said;
            EXPECT_EQ(a.onStdout ? run.errors() : readText(outPath), "");
            EXPECT_EQ(said.find("\nPort #"), std::string::npos) << "a port report";
            s.console.settle(20);
            EXPECT_EQ(s.console.output(), "") << "the program wrote to its terminal";
            EXPECT_TRUE(sameModes(s.console.settings(), s.before));
            EXPECT_TRUE(sameModes(s.line.settings(), lineBefore)) << "the line was set up";
            s.line.settle(20);
            EXPECT_EQ(s.line.receivedText(), "");
        }
    }
}

// The loader's exit statuses read alike in --help, the manual page, the
// README and the Windows README.txt: each names every status by the same words.
TEST(StartUp, TheLoadersExitStatusesReadAlikeEverywhere)
{
    TempDir dir;
    int out = open(dir.file("help").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Process run({programPath("hexsend-9600"), "--help"}, {}, -1, out);
    close(out);
    ASSERT_EQ(run.wait(3000), 0);
    auto lower = [](std::string text) {
        for (char& c : text)
            c = (char)tolower((unsigned char)c);
        return text;
    };
    for (const std::string& text :
        {lower(readText(dir.file("help"))), lower(sourceText("README.md")), lower(sourceText("man/hexsend.1")),
            lower(sourceText("packaging/windows/README.txt"))}) {
        SCOPED_TRACE(text.substr(0, 60));
        for (const char* status : {"loaded: the", "not loaded: no port", "an argument refused",
                 "loaded, but the board's verdict failed"})
            EXPECT_NE(text.find(status), std::string::npos) << status;
    }
}

// --help says what the manual page and README say a user needs: the
// settings, an example and the exit statuses.
TEST(StartUp, HelpNamesTheSettingsAnExampleAndTheExitStatuses)
{
    for (const Build& build : allBuilds()) {
        SCOPED_TRACE(build.name);
        TempDir dir;
        std::string outPath = dir.file("stdout");
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Process run({programPath(build.name), "--help"}, {}, -1, out);
        close(out);
        ASSERT_EQ(run.wait(3000), 0);
        const std::string help = readText(outPath);
        for (const char* part : {"COM1 .. COM4", "Example:", "Exit status:", "dialout"})
            EXPECT_NE(help.find(part), std::string::npos) << part;
        EXPECT_EQ(help.find("DRIVE_D") != std::string::npos, build.isLoader());
        if (build.isLoader()) {
            EXPECT_NE(help.find("at " + std::to_string(build.baud) + " baud"), std::string::npos);
        }
    }
}

// Started with standard input (and output) closed, a program must not take
// its own descriptors for the keyboard: the keyboard is /dev/null, so one
// that waits for a key ends as the keyboard ended, having sent nothing.
TEST(StartUp, ClosedStandardDescriptorsAreNotTakenForTheKeyboard)
{
    const struct {
        const char* program;
        const char* redirections;
    } cases[] = {
        {"linkprobe", "<&-"},
        {"linkprobe", "<&- >&-"},
        {"panelctl", "<&-"},
        {"panelctl", "<&- >&-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.redirections);
        reliability::Setup s;
        Process run({"/bin/sh", "-c", std::string("exec \"$0\" ") + c.redirections, programPath(c.program)}, s.env(),
            -1, -1);
        EXPECT_EQ(run.wait(3000), 1);
        EXPECT_EQ(run.errors(), "keyboard input ended\n");
        s.line.settle(100);
        EXPECT_EQ(s.line.receivedText(), "");
    }
}

// The loader with its standard input closed: a SIGCONT (the shell's fg or
// bg) is no key, so the prompt that follows starts the load.
TEST(StartUp, ClosedStandardInputLetsTheLoaderLoadThroughASigcont)
{
    reliability::Setup s;
    s.drive.write("file.hex", ":abc\n");
    std::string outPath = s.drive.file("stdout");
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Process run({"/bin/sh", "-c", "exec \"$0\" <&-", programPath("hexsend-9600")}, s.env(), -1, out);
    close(out);
    ASSERT_TRUE(waitUntil([&] { return baudOf(s.line.settings()) == 9600; }, 3000));
    usleep(100 * 1000);
    run.signal(SIGCONT);
    usleep(100 * 1000);
    s.line.send("=");
    ASSERT_TRUE(s.line.waitForBytes(5)) << run.errors();
    EXPECT_EQ(s.line.receivedText(), ":abc\n");
    EXPECT_TRUE(run.running());
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait(), 128 + SIGTERM);
    EXPECT_EQ(run.errors(), "");
}

} // namespace
