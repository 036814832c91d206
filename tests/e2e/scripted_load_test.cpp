// The loader from a script: standard input at its end, the port and the
// file on the command line. It ends by itself, and its status says whether
// the file went out. On a terminal its waits stay as they were unless told.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/board_process.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/read_text.h"

using namespace harness;
using namespace reliability;

namespace {

const std::string notOpened = "Fehler: HexFile nicht geoeffnet, kein Prompt.\n";
const std::string reply = "/2000\r";

// hexsend-9600 with standard input at its end (/dev/null) and standard
// output into a file, as in a CI job.
struct ScriptRun {
    TempDir dir;
    std::unique_ptr<Process> run;
    long long startedUs = 0;

    ScriptRun(std::vector<std::string> args, std::map<std::string, std::string> env)
    {
        std::vector<std::string> command = {programPath("hexsend-9600")};
        command.insert(command.end(), args.begin(), args.end());
        int out = open(dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        startedUs = monotonicUs();
        run = std::make_unique<Process>(command, env, -1, out);
        close(out);
    }
    std::string output() { return readText(dir.file("stdout")); }
    // How long the run took, once it has ended.
    double seconds() const { return (run->endedUs() - startedUs) / 1e6; }
};

// A good load in one command: -p and FILE win over COM1 and DRIVE_D, the
// board (which restarts when its port is set up) prompts, the file goes out,
// the board's ":" is answered, and once the board is quiet the loader ends
// with 0, the default bounds in force.
TEST(ScriptedLoad, AGoodLoadEndsByItselfWithStatusZero)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    BoardProcess board;
    TempDir files;
    files.write("mine.hex", file);
    files.write("file.hex", ":00000001FF\n"); // what DRIVE_D would give
    ScriptRun s({"-p", board.linePath(), files.file("mine.hex")},
        {{"COM1", "/dev/nonexistent"}, {"DRIVE_D", files.path()}});
    ASSERT_EQ(s.run->wait(30000), 0) << s.run->errors();
    EXPECT_EQ(s.run->errors(), "");
    EXPECT_TRUE(board.waitForReport("loaded 208 bytes in 15 records, 0 errors")) << board.report();
    EXPECT_EQ(board.receivedText(), dosText(file) + reply);
    const std::string out = s.output();
    EXPECT_NE(out.find(boardGreeting + "\n" + dosText(file)), std::string::npos) << out;
    EXPECT_NE(out.find("end of run"), std::string::npos) << out;
    // The terminal step ends once the board has been quiet for 2 s.
    EXPECT_GE(s.seconds(), 2.0);
}

// No prompt: the wait ends after its bound with one line, nothing is sent,
// status 1. Once with the default bound, once with one given.
TEST(ScriptedLoad, NoPromptEndsByItselfWithStatusOne)
{
    const struct {
        std::vector<std::string> args;
        double boundS;
    } cases[] = {
        {{}, 10},
        {{"--prompt-wait", "0.5", "--quiet-end", "0.3"}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boundS);
        BoardProcess board({"--no-prompt"});
        TempDir drive;
        drive.write("file.hex", ":00000001FF\n");
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-p", board.linePath()});
        ScriptRun s(args, {{"DRIVE_D", drive.path()}});
        ASSERT_EQ(s.run->wait(30000), 1) << s.run->errors();
        char bound[32];
        snprintf(bound, sizeof bound, "%g", c.boundS);
        EXPECT_EQ(s.run->errors(),
            "COM1 (" + board.linePath() + "): no prompt \"=\" within " + bound + " s; nothing is sent\n" + notOpened);
        EXPECT_GE(s.seconds(), c.boundS);
        EXPECT_EQ(board.receivedText(), "");
    }
}

// The file is missing: said at the start, the board's prompt comes, nothing
// goes out but the answer to its ":", status 1.
TEST(ScriptedLoad, AMissingFileEndsByItselfWithStatusOne)
{
    BoardProcess board;
    TempDir drive;
    ScriptRun s({"-p", board.linePath(), "--quiet-end", "0.5", drive.file("gone.hex")}, {});
    ASSERT_EQ(s.run->wait(20000), 1) << s.run->errors();
    EXPECT_EQ(s.run->errors(), drive.file("gone.hex") + ": no such file\n" + notOpened);
    EXPECT_EQ(board.receivedText(), "");
}

// An empty file: the prompt came, but nothing was loaded: status 1.
TEST(ScriptedLoad, AnEmptyFileIsNoLoad)
{
    Line line;
    TempDir drive;
    drive.write("file.hex", "");
    ScriptRun s({"-p", line.path(), "--quiet-end", "0.3"}, {{"DRIVE_D", drive.path()}});
    ASSERT_TRUE(waitUntil([&] { return baudOf(line.settings()) == 9600; }, 3000));
    line.send("=");
    ASSERT_EQ(s.run->wait(5000), 1) << s.run->errors();
    EXPECT_EQ(line.receivedText(), "");
}

// A file whose reading fails (here at its first byte: /proc/self/mem is a
// plain file that gives EIO) did not go out: status 1, though the prompt came.
TEST(ScriptedLoad, AFileThatFailsToReadIsNoLoad)
{
    Line line;
    ScriptRun s({"-p", line.path(), "--quiet-end", "0.3", "/proc/self/mem"}, {});
    ASSERT_TRUE(waitUntil([&] { return baudOf(line.settings()) == 9600; }, 3000));
    line.send("=");
    ASSERT_EQ(s.run->wait(5000), 1) << s.run->errors();
    const std::string failed = "/proc/self/mem: read error: Input/output error\n";
    EXPECT_EQ(s.run->errors(), failed + failed) << "at the start, and when it was to be sent";
    EXPECT_EQ(line.receivedText(), "");
}

// The terminal step's quiet is counted from the board's last byte, not from
// the step's start: a board that keeps talking keeps the loader on the line.
TEST(ScriptedLoad, TheQuietEndWaitsForTheBoardToFallSilent)
{
    Line line;
    TempDir drive;
    drive.write("file.hex", ":00000001FF\n");
    ScriptRun s({"-p", line.path(), "--quiet-end", "1"}, {{"DRIVE_D", drive.path()}});
    ASSERT_TRUE(waitUntil([&] { return baudOf(line.settings()) == 9600; }, 3000));
    line.send("=");
    ASSERT_TRUE(line.waitForBytes(12));
    long long lastUs = 0;
    for (int i = 0; i < 8; i++) { // for 1.6 s, far apart from the 1 s bound
        usleep(200 * 1000);
        EXPECT_TRUE(s.run->running()) << "ended while the board still talked";
        line.send("x");
        lastUs = monotonicUs();
    }
    ASSERT_EQ(s.run->wait(5000), 0) << s.run->errors();
    EXPECT_GE(s.run->endedUs() - lastUs, 1000000);
    EXPECT_NE(s.output().find("=\n:00000001FF\nxxxxxxxx"), std::string::npos) << s.output();
}

// A board that talks without end but never prompts (one at another speed
// sends garbage): once the prompt wait has run out nothing went out, so the
// terminal step ends after its bound although the line never falls quiet.
TEST(ScriptedLoad, AChatteringBoardWithoutAPromptStillEnds)
{
    Line line;
    TempDir drive;
    drive.write("file.hex", ":00000001FF\n");
    ScriptRun s({"-p", line.path(), "--prompt-wait", "0.5", "--quiet-end", "0.5"}, {{"DRIVE_D", drive.path()}});
    ASSERT_TRUE(waitUntil([&] { return baudOf(line.settings()) == 9600; }, 3000));
    long long end = monotonicUs() + 5000000;
    while (s.run->running() && monotonicUs() < end) {
        line.send("x");
        usleep(50 * 1000);
    }
    ASSERT_EQ(s.run->wait(100), 1) << s.run->errors();
    EXPECT_GE(s.seconds(), 1.0) << "both bounds, one after the other";
    EXPECT_EQ(line.receivedText(), "");
}

// On a terminal only a key ends the waits, as ever; after 3 s of nothing
// the loader says once what it waits for. A missing file is named at the
// start, before any prompt.
TEST(ScriptedLoad, OnATerminalTheWaitIsUnboundedAndSaysWhatItWaitsFor)
{
    reliability::Setup s;
    s.start("hexsend-9600");
    const std::string missing = "d:\\file.hex: " + s.drive.file("file.hex") + ": no such file\n";
    ASSERT_TRUE(s.run->waitForErrors(missing, 2000)) << s.run->errors();
    const std::string notice =
        "COM1 (" + s.line.path() + "): waiting for the board's prompt \"=\", nothing received for 3 s; a key gives up\n";
    ASSERT_TRUE(s.run->waitForErrors(notice, 6000)) << s.run->errors();
    EXPECT_EQ(s.run->errors(), missing + notice);
    s.console.settle(3500);
    EXPECT_TRUE(s.run->running());
    EXPECT_EQ(s.run->errors(), missing + notice) << "said once";
    s.console.type("k");
    EXPECT_EQ(s.run->wait(), 1);
}

// Bounds given hold on a terminal too, each on its own: --prompt-wait ends
// a silent prompt wait while the terminal step still waits for a key, and
// --quiet-end ends the terminal step after a load.
TEST(ScriptedLoad, BoundsGivenHoldOnATerminal)
{
    {
        SCOPED_TRACE("--prompt-wait 0.5");
        reliability::Setup s;
        s.drive.write("file.hex", ":00000001FF\n");
        s.run = std::make_unique<Process>(
            std::vector<std::string>{programPath("hexsend-9600"), "--prompt-wait", "0.5"}, s.env(),
            s.console.programSide(), s.console.programSide());
        ASSERT_TRUE(s.run->waitForErrors(notOpened, 3000)) << s.run->errors();
        s.console.settle(500);
        EXPECT_TRUE(s.run->running()) << "the terminal step is left to a key";
        s.console.type("k");
        EXPECT_EQ(s.run->wait(), 1);
    }
    {
        SCOPED_TRACE("--quiet-end 0.5");
        reliability::Setup s;
        s.drive.write("file.hex", ":00000001FF\n");
        s.run = std::make_unique<Process>(
            std::vector<std::string>{programPath("hexsend-9600"), "--quiet-end", "0.5"}, s.env(),
            s.console.programSide(), s.console.programSide());
        ASSERT_TRUE(s.console.waitFor("Anzahl der Ports: 1\n\n\n"));
        s.line.send("=");
        ASSERT_TRUE(s.line.waitForBytes(12));
        EXPECT_EQ(s.run->wait(5000), 0) << s.run->errors();
        EXPECT_TRUE(sameModes(s.console.settings(), s.before));
    }
}

} // namespace
