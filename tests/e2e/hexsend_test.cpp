// hexsend on a pty console against a pty line that the test drives itself.
#include <gtest/gtest.h>

#include <memory>

#include "tests/harness/board_process.h"
#include "tests/harness/builds.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/line.h"
#include "tests/harness/program.h"
#include "tests/harness/temp_dir.h"

using namespace harness;

namespace {

const std::string portReport = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n";
const std::string started = portReport + "\n\n";
const std::string reply = "/2000\r";
const std::string notOpened = "Fehler: HexFile nicht geoeffnet, kein Prompt.\n";

// One loader run: a drive d: holding file.hex (unless `file` is null), the
// console, the line, and the program started on them.
struct Loader {
    TempDir drive;
    Console console;
    Line line;
    termios consoleBefore;
    std::unique_ptr<Process> run;

    explicit Loader(const char* file, size_t fileSize, const std::string& build = "hexsend-9600")
    {
        if (file)
            drive.write("file.hex", std::string(file, fileSize));
        consoleBefore = console.settings();
        run = std::make_unique<Process>(build, console,
            std::map<std::string, std::string>{{"COM1", line.path()}, {"DRIVE_D", drive.path()}});
    }
    explicit Loader(const std::string& file) : Loader(file.data(), file.size()) {}

    void awaitStart() { ASSERT_TRUE(console.waitFor(started)) << console.output(); }

    // The warning at the start for a file that does not look like a hex file.
    std::string looksOdd(const std::string& why) const
    {
        return "d:\\file.hex: " + drive.file("file.hex") + ": does not look like a hex file (" + why +
               "); it is sent as it is\n";
    }

    // Nothing more arrives on the line for a while.
    void expectLineQuiet(size_t count, int ms = 150)
    {
        line.settle(ms);
        EXPECT_EQ(line.received().size(), count) << line.receivedText();
    }

    // Any key quits, terminal settings back as before; status 0 when the
    // file went out, else 1.
    void endWithKey(int status = 0)
    {
        console.type("q");
        EXPECT_EQ(run->wait(), status);
        termios after = console.settings();
        EXPECT_EQ(after.c_lflag, consoleBefore.c_lflag);
        EXPECT_EQ(after.c_iflag, consoleBefore.c_iflag);
    }
};

// The whole run against the simulated board with the project's sample file.
TEST(Hexsend, LoadsTheSampleIntoTheBoardAndAnswersItsCommandPrompt)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    const std::string sent = dosText(file);
    BoardProcess board;
    TempDir drive;
    drive.write("file.hex", file);
    Console console;
    termios before = console.settings();
    Process run("hexsend-9600", console, {{"COM1", board.linePath()}, {"DRIVE_D", drive.path()}});

    const std::string& prompt = boardGreeting;
    ASSERT_TRUE(console.waitFor(started + prompt + "\n" + sent, 20000)) << console.output();
    ASSERT_TRUE(board.waitForReport("loaded 208 bytes in 15 records, 0 errors", 3000)) << board.report();
    ASSERT_TRUE(board.waitForReceivedTail(reply, 3000)) << board.receivedText();
    EXPECT_EQ(board.receivedText(), sent + reply);
    ASSERT_TRUE(board.waitForReport("command \"/2000\"")) << board.report();
    // The terminal step shows the board's summary, its ":" and its run.
    ASSERT_TRUE(console.waitFor("end of run", 3000, started.size()));
    const std::string shown = console.output().substr(started.size() + prompt.size() + 1 + sent.size());
    EXPECT_EQ(shown.find("loaded 208 bytes in 15 records, 0 errors\r\n:"), 0u) << shown;
    EXPECT_NE(shown.find("run 2000"), std::string::npos) << shown;
    EXPECT_EQ(board.report().find("bad record"), std::string::npos) << board.report();

    console.type(" ");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(run.errors(), "");
    termios after = console.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(board.receivedText(), sent + reply);
}

// The board's prompt, the file, then one ":" in the terminal step: what the
// line and the screen must show for each file.
TEST(Hexsend, SendsTheFileAsDosTextThenAnswersTheBoard)
{
    struct Case {
        const char* name;
        std::string file;
        std::string sent; // = what the screen shows of the file
        bool looksOdd;    // warned at the start as no hex file, and sent all the same
    };
    const Case cases[] = {
        {"CR LF lines reach the board as LF only", ":00000001FF\r\n:0100000041BE\r\n",
            ":00000001FF\n:0100000041BE\n", false},
        {"every CR is dropped, wherever it stands", "a\rb\r\r\nc\r", "ab\nc", true},
        {"0x1A ends the file", std::string(":B\nC\x1A" "DE\n", 8), ":B\nC", false},
        {"an empty file sends nothing", "", "", false},
        {"a file starting with 0x1A sends nothing", "\x1A:00000001FF\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loader loader(c.file);
        loader.awaitStart();
        loader.line.send("=");
        ASSERT_TRUE(loader.line.waitForBytes(c.sent.size()));
        loader.line.send(":");
        ASSERT_TRUE(loader.line.waitForBytes(c.sent.size() + reply.size()));
        EXPECT_EQ(loader.line.receivedText(), c.sent + reply);
        ASSERT_TRUE(loader.console.waitFor(started + "=\n" + c.sent + ":"));
        EXPECT_EQ(loader.console.output(), started + "=\n" + c.sent + ":");
        loader.expectLineQuiet(c.sent.size() + reply.size(), 50);
        loader.endWithKey(c.sent.empty() ? 1 : 0); // nothing sent: nothing loaded
        EXPECT_EQ(loader.run->errors(), c.looksOdd ? loader.looksOdd("no line starts with ':'") : "");
    }
}

TEST(Hexsend, PromptWaitShowsEverythingButSendsOnlyAfterTheEqualsSign)
{
    Loader loader(":1\n");
    loader.awaitStart();
    // Before the prompt a ":" is just printed, and 0xFF is dropped entirely.
    loader.line.send("boot v1\r\n:\xFF=");
    ASSERT_TRUE(loader.line.waitForBytes(3));
    loader.line.settle(150);
    EXPECT_EQ(loader.line.receivedText(), ":1\n");
    ASSERT_TRUE(loader.console.waitFor(":1\n", 3000, started.size()));
    EXPECT_EQ(loader.console.output(), started + "boot v1\r\n:=\n:1\n");
    loader.endWithKey();
    EXPECT_EQ(loader.run->errors(), "");
}

TEST(Hexsend, TerminalAnswersEveryColonAndIgnoresTheRest)
{
    Loader loader("");
    loader.awaitStart();
    loader.line.send("=");
    ASSERT_TRUE(loader.console.waitFor(started + "=\n"));
    loader.line.send("ok\n::");
    ASSERT_TRUE(loader.line.waitForBytes(2 * reply.size()));
    EXPECT_EQ(loader.line.receivedText(), reply + reply);
    // A second "=" and a 0xFF in the terminal step: shown / dropped, no reply.
    loader.line.send("=\xFF" "x:");
    ASSERT_TRUE(loader.line.waitForBytes(3 * reply.size()));
    loader.expectLineQuiet(3 * reply.size());
    ASSERT_TRUE(loader.console.waitFor("x:", 3000, started.size()));
    EXPECT_EQ(loader.console.output(), started + "=\nok\n::=x:");
    loader.endWithKey(1); // the file was empty: nothing loaded
    EXPECT_EQ(loader.run->errors(), "");
}

// Without a prompt, or without a file, nothing goes out; the terminal step
// still runs, and ends on the same key that ended the prompt wait.
TEST(Hexsend, NoPromptOrNoFileSendsNothing)
{
    {
        SCOPED_TRACE("a key during a silent prompt wait");
        Loader loader(":00000001FF\n");
        loader.awaitStart();
        loader.console.settle(200);
        long long typedAt = monotonicUs();
        loader.console.type("k");
        EXPECT_EQ(loader.run->wait(), 1) << "nothing was loaded";
        EXPECT_GE(monotonicUs() - typedAt, 100000) << "the 100 ms pause before the terminal step";
        EXPECT_EQ(loader.run->errors(), notOpened);
        loader.console.settle(20);
        EXPECT_EQ(loader.console.output(), started + "\n");
        loader.expectLineQuiet(0, 50);
        EXPECT_EQ(loader.console.settings().c_lflag, loader.consoleBefore.c_lflag);
    }
    {
        SCOPED_TRACE("no file.hex on drive d:");
        Loader loader(nullptr, 0);
        loader.awaitStart();
        loader.line.send("=");
        ASSERT_TRUE(loader.console.waitFor(started + "=\n"));
        loader.console.settle(150);
        // Said once, at the start, and not again with the loader's own message.
        const std::string why = "d:\\file.hex: " + loader.drive.file("file.hex") + ": no such file\n";
        EXPECT_EQ(loader.run->errors(), why + notOpened);
        loader.line.send(":");
        ASSERT_TRUE(loader.line.waitForBytes(reply.size()));
        EXPECT_EQ(loader.line.receivedText(), reply);
        loader.endWithKey(1);
        EXPECT_EQ(loader.run->errors(), why + notOpened);
    }
}

TEST(Hexsend, EachBuildSetsTheLineToItsOwnSpeed8N1)
{
    for (const Build& build : loaderBuilds()) {
        SCOPED_TRACE(build.name);
        Loader loader(":", 1, build.name);
        loader.awaitStart();
        termios tio = loader.line.settings();
        EXPECT_EQ(baudOf(tio), build.baud);
        EXPECT_EQ(tio.c_cflag & CSIZE, (tcflag_t)CS8);
        EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB));
        loader.line.send("=");
        ASSERT_TRUE(loader.line.waitForBytes(1));
        EXPECT_EQ(loader.line.receivedText(), ":");
        loader.endWithKey();
        EXPECT_EQ(loader.run->errors(), "");
    }
}

// Every file byte waits 10 ms before it is read, and a key typed meanwhile
// is noticed only after the last one and the pause that follows the file.
TEST(Hexsend, PacesTheFileAtTenMillisecondsPerByte)
{
    const std::string file = ":" + std::string(39, 'h');
    Loader loader(file);
    loader.awaitStart();
    long long promptAt = monotonicUs();
    loader.line.send("=");
    ASSERT_TRUE(loader.line.waitForBytes(1));
    loader.console.type("q");
    ASSERT_TRUE(loader.line.waitForBytes(file.size()));
    EXPECT_EQ(loader.line.receivedText(), file);
    // Lower bounds only, each counted from the prompt, which the test knows
    // exactly: byte k follows k + 1 waits of 10 ms, however late the test
    // itself happened to read the bytes.
    const auto& got = loader.line.received();
    for (size_t k = 0; k < got.size(); k++)
        EXPECT_GE(got[k].atUs - promptAt, (long long)(k + 1) * 10000) << "byte " << k;
    EXPECT_EQ(loader.run->wait(), 0);
    // One more wait for the end of the file, then 100 ms before the terminal
    // step, which the waiting key ends at once.
    EXPECT_GE(monotonicUs() - promptAt, (long long)(file.size() + 1) * 10000 + 100000);
    EXPECT_EQ(loader.run->errors(), "");
    EXPECT_EQ(loader.console.settings().c_lflag, loader.consoleBefore.c_lflag);
}

} // namespace
