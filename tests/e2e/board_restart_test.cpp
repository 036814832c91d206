// The simulated board restarts as many real boards do: when the far end sets
// the line up (a program opens it) while no load is under way, and on the
// key r in its own terminal, like a reset button.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/board_process.h"

using namespace harness;
using namespace reliability;

namespace {

const std::string file = ":0300000001020FEB\n:00000001FF\n";
const std::string reply = "/2000\r";

// Loads run one after the other against the same board: each finds the
// prompt, loads, and has the board run what it loaded.
TEST(BoardRestart, EveryLoadFindsTheBoardsPrompt)
{
    BoardProcess board;
    TempDir drive;
    drive.write("file.hex", file);
    for (int load = 1; load <= 3; load++) {
        SCOPED_TRACE("load " + std::to_string(load));
        Console console;
        Process run("hexsend-9600", console, {{"COM1", board.linePath()}, {"DRIVE_D", drive.path()}});
        ASSERT_TRUE(console.waitFor(boardGreeting + "\n" + file, 5000)) << console.output();
        ASSERT_TRUE(console.waitFor("end of run\r\n", 5000)) << console.output();
        console.type("k");
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(run.errors(), "");
        // One greeting per load, no second one during it.
        EXPECT_EQ(console.output().find(boardGreeting, console.output().find(boardGreeting) + 1), std::string::npos);
    }
    std::string sent;
    for (int load = 1; load <= 3; load++)
        sent += file + reply;
    ASSERT_TRUE(board.waitForReceivedTail(sent));
    EXPECT_EQ(board.receivedText(), sent);
}

// The far end's own line: opened and set raw as a terminal program does.
int openRaw(const std::string& path)
{
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio;
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

std::string readFor(int fd, int ms)
{
    std::string got;
    readAvailable(fd, got, ms);
    long long end = monotonicUs() + ms * 1000LL;
    while (monotonicUs() < end)
        readAvailable(fd, got, 10);
    return got;
}

// Setting the line up in the middle of a load changes nothing; the reset
// key gives up the load and greets again.
TEST(BoardRestart, NotDuringALoadButAlwaysOnTheResetKey)
{
    Console keys;
    termios keysBefore = keys.settings();
    BoardProcess board({}, keys.programSide());
    ASSERT_TRUE(waitUntil([&] { return rawOn(keys.settings()); }, 3000)) << "the board did not take its terminal";
    int line = openRaw(board.linePath());
    ASSERT_GE(line, 0);
    EXPECT_EQ(readFor(line, 100).substr(0, boardGreeting.size()), boardGreeting);
    readFor(line, 200); // the restart for this set-up, if any

    ASSERT_EQ(write(line, ":0300", 5), 5);
    usleep(20000);
    termios tio;
    tcgetattr(line, &tio);
    cfsetospeed(&tio, B2400);
    cfsetispeed(&tio, B2400);
    tcsetattr(line, TCSANOW, &tio);
    EXPECT_EQ(readFor(line, 300), "") << "a restart in the middle of a load";

    keys.type("r");
    EXPECT_EQ(readFor(line, 300), boardGreeting);
    EXPECT_TRUE(board.waitForReport("reset key: restart"));
    EXPECT_TRUE(board.waitForReport("load abandoned"));
    ASSERT_EQ(write(line, ":00000001FF\n", 12), 12);
    EXPECT_EQ(readFor(line, 300), "loaded 0 bytes in 1 record, 0 errors\r\n:");
    close(line);

    EXPECT_EQ(board.stop(), 0) << board.report();
    EXPECT_TRUE(sameModes(keys.settings(), keysBefore)) << "the board's terminal not given back";
}

} // namespace
