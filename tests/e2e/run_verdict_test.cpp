// The loader as one step of a hardware test, from a script: the board's
// verdict after the transfer in the status, a bound on the whole run, and
// the progress of the file on standard error while standard output keeps
// exactly the bytes it always had.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/board_process.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/read_text.h"

using namespace harness;
using namespace reliability;

namespace {

const std::string boundUp = "the run's bound of 1.5 s (--timeout) is up: the loader ends\n";

// hexsend-9600 with standard input at its end and standard output into a
// file; standard error a pipe unless `err` is given.
struct ScriptRun {
    TempDir dir;
    std::unique_ptr<Process> run;
    long long startedUs = 0;

    ScriptRun(std::vector<std::string> args, int err = -1)
    {
        std::vector<std::string> command = {programPath("hexsend-9600")};
        command.insert(command.end(), args.begin(), args.end());
        int out = open(dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        startedUs = monotonicUs();
        StartOptions options;
        options.err = err;
        run = std::make_unique<Process>(command, std::map<std::string, std::string>{}, -1, out, options);
        close(out);
    }
    std::string output() { return readText(dir.file("stdout")); }
    double seconds() const { return (run->endedUs() - startedUs) / 1e6; }
};

// The sample with its third record's checksum spoilt: the board says
// "bad record 3 (checksum)" and "1 error".
std::string withBadChecksum(std::string file)
{
    size_t at = 0;
    for (int line = 0; line < 3; line++)
        at = file.find('\n', at) + 1;
    size_t end = file.find('\n', at);
    if (file[end - 1] == '\r')
        end--;
    file[end - 1] = file[end - 1] == '0' ? '1' : '0';
    return file;
}

// Against boardsim: the text expected or failing ends the run as soon as it
// comes, long before the quiet end (20 s here), with its status; an
// expected text that never comes gives 3 at the quiet end. What came before
// the transfer (the banner) never counts.
TEST(RunVerdict, TheBoardsWordsAfterTheTransferGiveTheStatus)
{
    const std::string good = sampleHexFile();
    ASSERT_FALSE(good.empty());
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> args;
        int status;
        bool repliedToColon; // the run went on past the summary's ":"
    } cases[] = {
        {"expected summary", good, {"--expect", "0 errors"}, 0, false},
        {"expected, escapes", good, {"--expect", "end\\x20of run\\r"}, 0, true},
        {"failing text", withBadChecksum(good), {"--fail", "PANIC", "--fail", "bad record", "--expect", "0 errors"}, 3,
            false},
        {"expected never comes", good, {"--expect", "PASS", "--quiet-end", "0.5"}, 3, true},
        {"only before the transfer", good, {"--expect", "monitor ready", "--quiet-end", "0.5"}, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardProcess board;
        TempDir files;
        files.write("mine.hex", c.file);
        std::vector<std::string> args = {"-p", board.linePath(), "--quiet-end", "20"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(files.file("mine.hex"));
        ScriptRun s(args);
        ASSERT_EQ(s.run->wait(15000), c.status) << s.run->errors();
        EXPECT_EQ(s.run->errors(), "");
        EXPECT_EQ(board.receivedText(), dosText(c.file) + (c.repliedToColon ? "/2000\r" : ""));
    }
}

// --timeout bounds the whole run: a board that never falls quiet, and a file
// longer than the bound, each end at the bound with one line saying so; the
// status says how far the run got.
TEST(RunVerdict, TheBoundEndsTheRunAndTheStatusSaysHowFarItGot)
{
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"loaded, the board talks on", ":00000001FF\n", {}, 0},
        {"loaded, expected text not come", ":00000001FF\n", {"--expect", "PASS"}, 3},
        {"the file longer than the bound", std::string(300, 'A') + "\n", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Line line;
        TempDir files;
        files.write("mine.hex", c.file);
        std::vector<std::string> args = {"-p", line.path(), "--timeout", "1.5", "--quiet-end", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(files.file("mine.hex"));
        ScriptRun s(args);
        ASSERT_TRUE(waitUntil([&] { return baudOf(line.settings()) == 9600; }, 3000));
        line.send("=");
        // The board talks every 0.2 s, well inside the quiet end, for ever.
        while (s.run->running() && monotonicUs() - s.startedUs < 6000000) {
            usleep(200 * 1000);
            line.send("x");
        }
        ASSERT_EQ(s.run->wait(100), c.status) << s.run->errors();
        EXPECT_GE(s.seconds(), 1.5);
        EXPECT_LT(s.seconds(), 5.0) << "the bound, not the board, ended it";
        const std::string errors = s.run->errors();
        EXPECT_EQ(errors.substr(errors.size() - std::min(errors.size(), boundUp.size())), boundUp) << errors;
        line.settle(50);
        if (c.status == 1) {
            EXPECT_LT(line.receivedText().size(), c.file.size()) << "the rest was left unsent";
        }
    }
}

// Progress goes to standard error only: a line kept in place when standard
// error alone is a terminal, a line at each tenth with --progress into a
// log. Standard output holds exactly what a run without progress writes.
TEST(RunVerdict, ProgressGoesToStandardErrorAndLeavesStandardOutputAlone)
{
    const std::string file = sampleHexFile();
    auto load = [&](std::vector<std::string> extra, int err, std::string& output) {
        BoardProcess board;
        TempDir files;
        files.write("mine.hex", file);
        std::vector<std::string> args = {"-p", board.linePath(), "--expect", "0 errors"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(files.file("mine.hex"));
        ScriptRun s(args, err);
        int status = s.run->wait(30000);
        output = s.output();
        return status;
    };
    std::string plain;
    ASSERT_EQ(load({}, -1, plain), 0);
    const std::string total = std::to_string(dosText(file).size());

    Pty terminal;
    terminal.makeRaw();
    std::string output, shown;
    ASSERT_EQ(load({}, terminal.slave(), output), 0);
    EXPECT_EQ(output, plain);
    readAvailable(terminal.master(), shown, 500);
    EXPECT_NE(shown.find("\r" ), std::string::npos) << shown;
    EXPECT_NE(shown.find(": " + total + " of " + total + " bytes, 100%, 0.0 s left\n"), std::string::npos) << shown;

    TempDir logDir;
    int log = open(logDir.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_EQ(load({"--progress"}, log, output), 0);
    close(log);
    EXPECT_EQ(output, plain);
    const std::string logged = readText(logDir.file("log"));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 10) << logged;
    EXPECT_EQ(logged.find('\r'), std::string::npos) << logged;
    EXPECT_NE(logged.find("mine.hex: " + total + " of " + total + " bytes, 100%, 0.0 s left\n"), std::string::npos)
        << logged;
}

} // namespace
