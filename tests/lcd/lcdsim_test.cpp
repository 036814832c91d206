// The built lcdsim on its own pty line (and on a TCP connection), read back
// through its state file, byte log and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/harness/read_text.h"
#include "tests/harness/temp_dir.h"
#include "tests/lcd/lcdsim_process.h"

namespace {

using harness::readText;
using harness::TempDir;
using lcdtest::LcdsimProcess;
using lcdtest::waitForText;

void writeAll(int fd, const std::string& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Opens the display's line the way a program on the PC side would.
int openLine(const std::string& linkFile)
{
    std::string path = trimmed(waitForText(linkFile, "\n"));
    if (path.empty())
        return -1;
    return open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

class LcdsimOnPty : public testing::Test {
protected:
    TempDir dir;
    std::string link = dir.file("line");
    std::string state = dir.file("state");
    std::string log = dir.file("bytes.log");
};

TEST_F(LcdsimOnPty, ShowsWhatComesDownTheLineAndLogsEveryByte)
{
    LcdsimProcess sim({"--no-draw", "--link", link, "--state", state, "--log", log}, dir.path());
    int line = openLine(link);
    ASSERT_GE(line, 0) << sim.errors();
    writeAll(line, "\xFE\x01" "Hello\n" "\xFE\xC0" "World" "\xFE\x0E");
    std::string s = waitForText(state, "bytes: 17\n");
    // 0x0A is no line feed to the display but the custom character 2.
    EXPECT_NE(s.find("line0: |Hello\u2592          |\n"), std::string::npos) << s;
    EXPECT_NE(s.find("line1: |World           |\n"), std::string::npos) << s;
    EXPECT_NE(s.find("cursor_at: 1 5\n"), std::string::npos) << s;
    EXPECT_NE(s.find("address: 0x45\n"), std::string::npos) << s;
    EXPECT_NE(s.find("cursor: on\n"), std::string::npos) << s;

    std::istringstream entries(readText(log));
    std::vector<std::string> bytes;
    long long previous = 0;
    long long usec = 0;
    std::string hex;
    while (entries >> usec >> hex) {
        EXPECT_GE(usec, previous);
        previous = usec;
        bytes.push_back(hex);
    }
    EXPECT_EQ(bytes, (std::vector<std::string>{"fe", "01", "48", "65", "6c", "6c", "6f", "0a", "fe", "c0", "57",
                         "6f", "72", "6c", "64", "fe", "0e"}));

    close(line);
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(), 0) << sim.errors();
    EXPECT_EQ(access(link.c_str(), F_OK), -1) << "the link to a pty that is gone stays behind";
}

TEST_F(LcdsimOnPty, LineSurvivesTheOtherSideClosingAndReopening)
{
    LcdsimProcess sim({"--no-draw", "--link", link, "--state", state}, dir.path());
    int line = openLine(link);
    ASSERT_GE(line, 0) << sim.errors();
    writeAll(line, "AB");
    waitForText(state, "bytes: 2\n");
    close(line);
    line = openLine(link);
    ASSERT_GE(line, 0);
    writeAll(line, "C");
    std::string s = waitForText(state, "bytes: 3\n");
    EXPECT_NE(s.find("line0: |ABC             |\n"), std::string::npos) << s;
    close(line);
    sim.signal(SIGINT);
    EXPECT_EQ(sim.wait(), 0) << sim.errors();
}

TEST_F(LcdsimOnPty, PrintsTheLineAndTakesTheSize)
{
    LcdsimProcess sim({"--no-draw", "--size", "20x4", "--link", link, "--state", state}, dir.path());
    std::string path = trimmed(waitForText(link, "\n"));
    ASSERT_FALSE(path.empty()) << sim.errors();
    EXPECT_EQ(waitForText(dir.file("lcdsim.out"), "\n"), "display line: " + path + "\n");
    std::string s = waitForText(state, "line3:");
    EXPECT_NE(s.find("line3: |" + std::string(20, ' ') + "|\n"), std::string::npos) << s;
    EXPECT_NE(s.find("bytes: 0\n"), std::string::npos) << s;
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(), 0);
}

TEST_F(LcdsimOnPty, DrawsTheDisplayOnItsTerminal)
{
    int screen = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(screen, 0);
    ASSERT_EQ(grantpt(screen), 0);
    ASSERT_EQ(unlockpt(screen), 0);
    int screenSlave = open(ptsname(screen), O_RDWR | O_NOCTTY);
    ASSERT_GE(screenSlave, 0);
    LcdsimProcess sim({"--link", link}, dir.path(), screenSlave);
    close(screenSlave);
    int line = openLine(link);
    ASSERT_GE(line, 0) << sim.errors();

    auto drawnSoFar = [&](const std::string& until) {
        std::string out;
        for (int i = 0; i < 200 && out.find(until) == std::string::npos; ++i) {
            pollfd p = {screen, POLLIN, 0};
            if (poll(&p, 1, 25) == 1) {
                char buffer[4096];
                ssize_t n = read(screen, buffer, sizeof buffer);
                if (n > 0)
                    out.append(buffer, n);
            }
        }
        return out;
    };
    std::string first = drawnSoFar("\u2518");
    EXPECT_NE(first.find("\u250c" + std::string() + "────────────────" + "\u2510"), std::string::npos) << first;

    writeAll(line, "Hi\xFE\x0F");
    // A blinking block on the cell after "Hi"; the underline of cursor-on too.
    std::string out = drawnSoFar("\x1b[4;5;7m \x1b[0m");
    EXPECT_NE(out.find("│Hi\x1b[4;5;7m \x1b[0m             │"), std::string::npos) << out;

    writeAll(line, "\xFE\x08");
    out = drawnSoFar("(display off)");
    EXPECT_NE(out.find("│                │"), std::string::npos) << out;
    EXPECT_EQ(out.find("Hi"), std::string::npos) << out;

    close(line);
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(), 0) << sim.errors();
    close(screen);
}

TEST(Lcdsim, TakesBytesFromATcpServerThatComesUpLate)
{
    TempDir dir;
    // Bound but not yet listening: the first attempts are refused.
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string target = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    LcdsimProcess sim({"--no-draw", "--tcp", target, "--state", dir.file("state")}, dir.path());
    usleep(300 * 1000);
    ASSERT_EQ(listen(server, 1), 0);
    pollfd p = {server, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "no connection: " << sim.errors();
    int peer = accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    writeAll(peer, "\xFE\x01" "COM1\xFE\x1C");
    std::string s = waitForText(dir.file("state"), "bytes: 8\n");
    EXPECT_NE(s.find("line0: | COM1           |\n"), std::string::npos) << s;
    EXPECT_NE(s.find("shift: 39\n"), std::string::npos) << s;

    // The emulated PC going away ends the display.
    close(peer);
    EXPECT_EQ(sim.wait(), 0) << sim.errors();
    EXPECT_NE(sim.errors().find("closed"), std::string::npos) << sim.errors();
    close(server);
}

// What it cannot serve ends it at once with one line and status 1, before
// any byte: a state file it cannot write (as a log file it cannot open), a
// server that is not on this machine.
TEST(Lcdsim, RefusesAStateFileItCannotWriteAndAServerOffThisMachine)
{
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--no-draw", "--state", dir.file("no-such-dir/state")}, "cannot write "},
        {{"--no-draw", "--log", dir.file("no-such-dir/log")}, "cannot open "},
        {{"--no-draw", "--tcp", "192.0.2.1:5000"}, "not a loopback address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        LcdsimProcess sim(c.args, dir.path());
        EXPECT_EQ(sim.wait(3000), 1);
        const std::string errors = sim.errors();
        EXPECT_EQ(errors.rfind("lcdsim: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(sim.output(), "") << "no line was made";
    }
}

TEST(Lcdsim, HelpNamesEveryOptionAndBadArgumentsAreRefused)
{
    TempDir dir;
    {
        LcdsimProcess sim({"--help"}, dir.path());
        ASSERT_EQ(sim.wait(), 0);
        std::string help = sim.output();
        for (const char* option : {"--size", "--link", "--tcp", "--state", "--log", "--no-draw", "--help", "--version"})
            EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    {
        // As the programs and boardsim answer it.
        LcdsimProcess sim({"--version"}, dir.path());
        ASSERT_EQ(sim.wait(), 0);
        EXPECT_EQ(sim.output().rfind("lcdsim (seriallink) ", 0), 0u) << sim.output();
    }
    for (std::vector<std::string> bad : {std::vector<std::string>{"--size", "20x3"}, {"--tcp", "nowhere"},
             {"--state"}, {"--frobnicate"}}) {
        LcdsimProcess sim(bad, dir.path());
        EXPECT_EQ(sim.wait(), 2) << bad[0];
        EXPECT_NE(sim.errors().find("lcdsim: "), std::string::npos) << bad[0];
    }
}

// The signals the help says end it do, each with status 0.
TEST(Lcdsim, EndsWithStatusZeroOnEachStopSignalItsHelpNames)
{
    TempDir dir;
    LcdsimProcess help({"--help"}, dir.path());
    ASSERT_EQ(help.wait(), 0);
    const std::string text = help.output();
    const std::string endsOn = text.substr(std::min(text.find("Ends on"), text.size()));
    const struct {
        int sig;
        const char* name;
    } signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        EXPECT_NE(endsOn.find(s.name), std::string::npos) << text;
        std::string link = dir.file(std::string("line-") + s.name);
        LcdsimProcess sim({"--no-draw", "--link", link}, dir.path());
        ASSERT_FALSE(trimmed(waitForText(link, "\n")).empty()) << sim.errors();
        sim.signal(s.sig);
        EXPECT_EQ(sim.wait(), 0) << sim.errors();
    }
}

} // namespace
