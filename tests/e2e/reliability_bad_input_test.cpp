// hexsend given awkward input: files with every byte value and stray
// carriage returns, a large file, a file that is not there in many ways,
// and a long stream of every byte value from the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <vector>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/pty.h"
#include "tests/harness/screen_text.h"

using namespace harness;
using namespace reliability;

namespace {

const std::string noFileMessage = "Fehler: HexFile nicht geoeffnet, kein Prompt.\n";
const std::string reply = "/2000\r";

std::string randomBytes(size_t count, unsigned seed, bool withEndOfFile)
{
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < count) {
        char c = (char)(random() & 0xFF);
        if (c != '\x1A' || withEndOfFile)
            bytes += c;
    }
    return bytes;
}

struct Loader : Setup {
    // Gives the prompt; the file goes out, then the terminal step begins.
    void prompt() { line.send("="); }

    // In the terminal step: the board's ':' gets the answer, and only that
    // has gone out.
    void answersTheBoard()
    {
        line.send(":");
        ASSERT_TRUE(line.waitForBytes(reply.size()));
        line.settle(50);
        EXPECT_EQ(line.receivedText(), reply);
    }

    // Status 0 when the file went out, else 1.
    void endWithAKey(int status = 0)
    {
        console.type("k");
        EXPECT_EQ(run->wait(), status);
    }
};

TEST(BadInput, EveryByteValueAndStrayCarriageReturnsGoOutByTheDosTextRules)
{
    const std::string content = std::string("NUL\0here and \xFF\xFF there\r\n", 24) + "\r\r\n" + "mid\rline\r\n" +
                                "\r" + randomBytes(120, 7, false) + "\n\r\n" + "\rno final line feed\r";
    Loader loader;
    loader.drive.write("file.hex", content);
    ASSERT_TRUE(loader.startLoader());
    loader.prompt();
    const std::string expected = dosText(content);
    ASSERT_TRUE(loader.line.waitForBytes(expected.size(), 10000));
    loader.line.settle(150);
    EXPECT_EQ(loader.line.receivedText(), expected);

    // Shown as sent: a line feed as a new line, every other byte as the PC's
    // screen shows it.
    ASSERT_TRUE(loader.console.waitFor(expected.substr(expected.size() - 10)));
    EXPECT_EQ(loader.console.output(), reportOfOnePort + "\n\n=\n" + shownOnScreen(expected));
    loader.endWithAKey();
    // Warned of at the start, and sent all the same.
    EXPECT_EQ(loader.run->errors(), "d:\\file.hex: " + loader.drive.file("file.hex") +
                                        ": does not look like a hex file (it holds NUL bytes); it is sent as it is\n");
}

// A big file is read as it goes, not taken into memory: mid-transfer the
// loader is no bigger with 1 MB to send than with a few bytes.
TEST(BadInput, ALargeFileLeavesMemoryFlat)
{
    const std::string big = randomBytes(1 << 20, 11, false);
    long rss[2] = {};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i ? "1 MB file" : "small file");
        Loader loader;
        const std::string content = i ? big : big.substr(0, 16);
        loader.drive.write("file.hex", content);
        ASSERT_TRUE(loader.startLoader());
        loader.prompt();
        ASSERT_TRUE(loader.line.waitForBytes(10));
        usleep(300 * 1000);
        rss[i] = rssKb(loader.run->pid());
        if (i) {
            usleep(500 * 1000);
            long later = rssKb(loader.run->pid());
            printf("[ figure   ] RSS sending 1 MB: %ld kB, 0.5 s later %ld kB; small file: %ld kB\n", rss[1],
                later, rss[0]);
            EXPECT_LE(later - rss[1], 64);
            loader.line.settle(0);
            const std::string sent = loader.line.receivedText();
            EXPECT_EQ(sent, dosText(content).substr(0, sent.size()));
            // A key is only noticed after the transfer, three hours away.
            loader.run->signal(SIGTERM);
            EXPECT_EQ(loader.run->wait(), 128 + SIGTERM);
        } else {
            loader.endWithAKey();
        }
    }
    EXPECT_LT(rss[1] - rss[0], 256) << "kB more with the large file";
}

// The file is not there, in any of the ways it can fail to be: the missing
// file message as ever, after it one line naming the file on this machine
// and why; nothing sent, and the terminal step still serves the board.
TEST(BadInput, NoFileToSend)
{
    struct Case {
        const char* what;
        void (*prepare)(const std::string& drive, std::string& drivePath);
        const char* problem; // after "d:\file.hex: "; $D the drive's directory
    };
    const Case cases[] = {
        {"no file.hex on the drive", [](const std::string&, std::string&) {}, "$D/file.hex: no such file"},
        {"a directory where the file should be",
            [](const std::string& d, std::string&) { mkdir((d + "/file.hex").c_str(), 0755); },
            "$D/file.hex: a directory, not a file"},
        {"DRIVE_D does not exist", [](const std::string& d, std::string& p) { p = d + "/no-such-drive"; },
            "DRIVE_D=$D/no-such-drive: no such directory"},
        {"DRIVE_D is a file",
            [](const std::string& d, std::string& p) {
                p = d + "/plain";
                close(open(p.c_str(), O_WRONLY | O_CREAT, 0644));
            },
            "DRIVE_D=$D/plain: not a directory"},
        {"a link to nothing",
            [](const std::string& d, std::string&) {
                ASSERT_EQ(symlink((d + "/gone").c_str(), (d + "/file.hex").c_str()), 0);
            },
            "$D/file.hex: a link to $D/gone, which does not exist"},
        {"DRIVE_D longer than a path may be",
            [](const std::string&, std::string& p) { p = "/" + std::string(5000, 'x'); },
            "DRIVE_D: the path is 5001 characters long, more than this system takes (4095)"},
        {"a pipe with no writer", [](const std::string& d, std::string&) { mkfifo((d + "/file.hex").c_str(), 0644); },
            "$D/file.hex: a FIFO, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loader loader;
        c.prepare(loader.drive.path(), loader.drivePath);
        std::string problem = c.problem;
        for (size_t at; (at = problem.find("$D")) != std::string::npos;)
            problem.replace(at, 2, loader.drive.path());
        const std::string expected = "d:\\file.hex: " + problem + "\n" + noFileMessage;
        ASSERT_TRUE(loader.startLoader());
        loader.prompt();
        ASSERT_TRUE(waitUntil([&] { return loader.run->errors() == expected || !loader.run->running(); }, 3000))
            << loader.run->errors();
        loader.console.settle(150); // into the terminal step
        ASSERT_NO_FATAL_FAILURE(loader.answersTheBoard());
        loader.endWithAKey(1);
        EXPECT_EQ(loader.run->errors(), expected);
    }
}

// A hex file that is a link to a terminal is refused without being opened:
// opening it would make it the controlling terminal of a loader started
// without one (a service, ssh -T), whose hang-up then kills the loader.
TEST(BadInput, AFileThatIsALinkToATerminalIsNotOpened)
{
    Loader loader;
    Pty other;
    ASSERT_EQ(symlink(other.path().c_str(), loader.drive.file("file.hex").c_str()), 0);
    ASSERT_TRUE(loader.startLoader());
    loader.prompt();
    const std::string expected =
        "d:\\file.hex: " + loader.drive.file("file.hex") + ": not a plain file\n" + noFileMessage;
    ASSERT_TRUE(loader.run->waitForErrors(noFileMessage)) << loader.run->errors();
    loader.console.settle(150); // into the terminal step
    other.closeMaster();
    loader.console.settle(150);
    ASSERT_NO_FATAL_FAILURE(loader.answersTheBoard());
    loader.endWithAKey(1);
    EXPECT_EQ(loader.run->errors(), expected);
}

// Without read permission (as root: run as nobody, who may enter the
// drive but not read the file). No line is needed: a key ends the prompt
// wait, and the file is still looked at.
TEST(BadInput, AFileThatCannotBeRead)
{
    TempDir drive;
    chmod(drive.path().c_str(), 0755);
    drive.write("file.hex", "secret\n");
    chmod(drive.file("file.hex").c_str(), 0);
    std::vector<std::string> command = {programPath("hexsend-9600")};
    if (geteuid() == 0)
        command = asNobody(command);
    Console console;
    Process run(command, {{"DRIVE_D", drive.path()}}, console.programSide(), console.programSide());
    ASSERT_TRUE(console.waitFor("Anzahl der Ports: 0\n\n\n"));
    console.type("k");
    EXPECT_EQ(run.wait(), 1);
    // After the word on the port without a device.
    const std::string expected = "d:\\file.hex: " + drive.file("file.hex") + ": permission denied\n" + noFileMessage;
    const std::string& errors = run.errors();
    EXPECT_EQ(errors.substr(errors.size() - std::min(errors.size(), expected.size())), expected) << errors;
}

// DOS names know no case: d:\file.hex is FILE.HEX or File.Hex when no
// file.hex is there, and file.hex itself when it is.
TEST(BadInput, TheFileIsFoundWhateverTheCaseOfItsName)
{
    const struct {
        std::vector<std::string> names; // each holds its own name as content
        std::string sent;
    } cases[] = {
        {{"FILE.HEX"}, ":FILE.HEX\n"},
        {{"File.Hex"}, ":File.Hex\n"},
        {{"FILE.HEX", "file.hex"}, ":file.hex\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names[0]);
        Loader loader;
        for (const std::string& name : c.names)
            loader.drive.write(name, ":" + name + "\n");
        ASSERT_TRUE(loader.startLoader());
        loader.prompt();
        ASSERT_TRUE(loader.line.waitForBytes(c.sent.size()));
        loader.line.settle(50);
        EXPECT_EQ(loader.line.receivedText(), c.sent);
        loader.endWithAKey();
        EXPECT_EQ(loader.run->errors(), "");
    }
}

// The board sends a long stream of every byte value in the terminal step:
// everything but 0xFF is drawn, in order, and each ':' gets one reply.
TEST(BadInput, ALongRandomStreamFromTheBoard)
{
    const std::string stream = randomBytes(20000, 3, true);
    Loader loader;
    loader.drive.write("file.hex", "");
    ASSERT_TRUE(loader.startLoader());
    loader.prompt();
    const size_t before = loader.console.output().size() + 2; // then "=\n"

    // Each byte but 0xFF as the screen draws it; drawnUpTo[k]: how much of
    // the screen the first k stream bytes fill.
    std::string shown;
    std::vector<size_t> drawnUpTo{0};
    for (char c : stream) {
        if (c != '\xFF')
            shown += shownOnScreen(std::string(1, c));
        drawnUpTo.push_back(shown.size());
    }
    size_t sent = 0;
    long long end = monotonicUs() + 20 * 1000000LL;
    while (sent < stream.size() && monotonicUs() < end) {
        // A pty holds 4 kB: keep less than that ahead of the loader.
        size_t showing = loader.console.output().size() - std::min(loader.console.output().size(), before);
        size_t taken = std::upper_bound(drawnUpTo.begin(), drawnUpTo.end(), showing) - drawnUpTo.begin() - 1;
        size_t ahead = sent - std::min(taken, sent);
        if (ahead < 1024) {
            size_t n = std::min<size_t>(512, stream.size() - sent);
            loader.line.send(stream.substr(sent, n));
            sent += n;
        }
        loader.console.settle(2);
        loader.line.settle(0);
    }
    ASSERT_EQ(sent, stream.size());
    ASSERT_TRUE(loader.console.waitFor(shown.substr(shown.size() - 20), 10000, before));
    const size_t asks = std::count(stream.begin(), stream.end(), ':');
    ASSERT_TRUE(loader.line.waitForBytes(asks * reply.size(), 5000));
    loader.line.settle(100);
    loader.console.settle(50);

    EXPECT_EQ(loader.console.output().substr(0, before), reportOfOnePort + "\n\n=\n");
    EXPECT_TRUE(loader.console.output().substr(before) == shown) << "shown bytes differ from the stream";
    std::string replies;
    for (size_t i = 0; i < asks; i++)
        replies += reply;
    EXPECT_EQ(loader.line.receivedText(), replies);
    printf("[ figure   ] %zu bytes from the board, %zu shown, %zu replies\n", stream.size(), shown.size(), asks);
    loader.endWithAKey(1); // the file was empty: nothing loaded
    EXPECT_EQ(loader.run->errors(), "");
}

} // namespace
