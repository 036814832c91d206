// boardsim --background, as a script or a README recipe starts it: it
// returns only once the line is there, with its path, and the board it
// leaves ends on a stop signal or with the session it was started from.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/harness/background_start.h"
#include "tests/harness/line.h"
#include "tests/harness/program.h"
#include "tests/harness/read_text.h"
#include "tests/harness/temp_dir.h"

using namespace harness;

namespace {

bool isCharDevice(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Reads from the line's far end until `text` came.
bool boardSays(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string got;
    for (int waited = 0; waited < 3000 && got.find(text) == std::string::npos; waited += 10) {
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, size_t(n));
        else
            usleep(10000);
    }
    close(fd);
    return got.find(text) != std::string::npos;
}

TEST(BoardBackground, ReturnsOnceTheLineIsThereAndEndsOnSigterm)
{
    TempDir dir;
    BackgroundStart start = startInBackground("boardsim", {"--background", "--link", dir.file("line")});
    KilledAtScopeEnd leftOver(start.peer);
    ASSERT_EQ(start.status, 0) << start.err;
    ASSERT_GT(start.peer, 0) << start.err;
    // At the return the line is there, and told: the path alone on
    // standard output, the same in the link file.
    ASSERT_EQ(start.out.back(), '\n');
    std::string path = start.out.substr(0, start.out.size() - 1);
    EXPECT_TRUE(isCharDevice(path)) << path;
    EXPECT_EQ(readText(dir.file("line")), path + "\n");
    // (Here the launcher leads a session of its own: no session to end with.)
    EXPECT_EQ(start.err, "boardsim: in the background as process " + std::to_string(start.peer) + "; it ends on kill "
            + std::to_string(start.peer) + "\n");
    EXPECT_TRUE(boardSays(path, "=")) << "no prompt on " << path;
    // A session of its own, away from the terminal's keys.
    EXPECT_EQ(getsid(start.peer), start.peer);

    kill(start.peer, SIGTERM);
    EXPECT_TRUE(endsWithin(start.peer, 3000));
    // Ended as a board ends, tidying up: the link file is gone.
    EXPECT_FALSE(isCharDevice(dir.file("line")) || access(dir.file("line").c_str(), F_OK) == 0);
}

// Started from a shell and forgotten there, the board ends with that
// shell's session.
TEST(BoardBackground, EndsWithTheSessionItWasStartedFrom)
{
    TempDir dir;
    std::string script = "line=$(\"$0\" --background --link " + dir.file("line") + ") && echo \"$line\"";
    Process shell({"/bin/sh", "-c", script, programPath("boardsim")}, {}, -1, -1);
    EXPECT_EQ(shell.wait(5000), 0) << shell.errors();
    const std::string named = "in the background as process ";
    size_t at = shell.errors().find(named);
    ASSERT_NE(at, std::string::npos) << shell.errors();
    pid_t board = pid_t(atol(shell.errors().c_str() + at + named.size()));
    KilledAtScopeEnd leftOver(board);
    EXPECT_TRUE(endsWithin(board, 3000));
    EXPECT_NE(access(dir.file("line").c_str(), F_OK), 0) << "link file left behind";
}

// What stops the start is told before the command returns, with the
// board's status, and nothing runs on.
TEST(BoardBackground, AStartThatFailsReturnsItsStatus)
{
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--background", "--link", dir.file("no/such/dir")},
            1, "boardsim: cannot write " + dir.file("no/such/dir") + ": No such file or directory\n"},
        {{"--background", "--stdin-quit"}, 2,
            "boardsim: --background and --stdin-quit do not go together (in the background standard input is "
            "/dev/null)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        BackgroundStart start = startInBackground("boardsim", c.args);
        EXPECT_EQ(start.status, c.status);
        EXPECT_EQ(start.out, "");
        EXPECT_EQ(start.err, c.err);
    }
}

} // namespace
