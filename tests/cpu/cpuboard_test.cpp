// cpuboard, the board with a real CPU, end to end: the loader on a pty
// console loads the sample program, the monitor runs it, the program's
// words come back through the loader's terminal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/board/monitor.h"
#include "tests/harness/background_start.h"
#include "tests/cpu/cpu_board.h"
#include "tests/harness/builds.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"
#include "tests/harness/temp_dir.h"

using namespace harness;

namespace {

const std::string reply = "/2000\r";
const std::string programGreeting = "\r\nhello from the program at 2000\r\nwhat you send comes back:";

std::string summary(const HexCounts& counts, int errors)
{
    auto counted = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return "loaded " + counted(counts.bytes, "byte", "bytes") + " in " + counted(counts.records, "record", "records")
        + ", " + counted(size_t(errors), "error", "errors") + "\r\n";
}

// A record with its checksum.
std::string record(unsigned address, unsigned type, const std::string& data)
{
    unsigned char sum = 0;
    std::string bytes = {char(data.size()), char(address >> 8), char(address), char(type)};
    bytes += data;
    char hex[3];
    std::string text = ":";
    for (unsigned char b : bytes) {
        snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
        sum = (unsigned char)(sum + b);
    }
    snprintf(hex, sizeof hex, "%02X", (unsigned char)(0x100 - sum));
    return text + hex;
}

// The sample as a loader sends it: no CR.
std::string sampleSent() { return dosText(sampleProgram()); }

} // namespace

// Both speeds, one after the other on the same board: each run of the loader
// sets the line up, which resets the CPU, so the second load finds the
// monitor again although the first left the program running. The program's
// greeting ends in ':', which the loader answers; the program echoes that.
TEST(Cpuboard, TheLoaderLoadsTheSampleAtEachSpeedAndTheProgramRuns)
{
    const std::string file = sampleProgram();
    ASSERT_FALSE(file.empty()) << "the sample program is not built";
    const std::string sent = dosText(file);
    const std::string shown = summary(countsOf(file), 0) + ":" + "/2000\r\n" + programGreeting + "/2000\r\n";
    CpuBoard board;
    std::string received;
    for (const std::string& build : {harness::fastestLoader().name, harness::slowestLoader().name}) {
        SCOPED_TRACE(build);
        TempDir drive;
        drive.write("file.hex", file);
        Console console;
        Process run(build, console, {{"COM1", board.linePath()}, {"DRIVE_D", drive.path()}});
        ASSERT_TRUE(console.waitFor(monitorGreeting + "\n" + sent, 30000)) << console.output() << board.report();
        size_t loaded = console.output().find(monitorGreeting + "\n" + sent) + monitorGreeting.size() + 1 + sent.size();
        ASSERT_TRUE(console.waitFor(shown, 10000, loaded)) << console.output().substr(loaded);
        EXPECT_EQ(console.output().substr(loaded), shown);
        received += sent + reply + reply;
        ASSERT_TRUE(board.waitForReceivedTail(reply + reply));
        // What the board got is the file as the loader sends it, and the two replies.
        EXPECT_EQ(board.receivedText(), received);
        console.type(" ");
        EXPECT_EQ(run.wait(), 0);
    }
    std::vector<pid_t> simulators = board.simulators();
    EXPECT_GE(simulators.size(), 3u) << board.report(); // the first, and one per loader run
    board.process().signal(SIGTERM);
    EXPECT_EQ(board.process().wait(), 0);
    EXPECT_TRUE(allEnded(simulators)) << board.report();
}

// From a script, the loaded program's own greeting is what the run waits
// for: the loader ends on it, long before the quiet end, with status 0.
TEST(Cpuboard, AScriptedLoadEndsOnTheProgramsOwnGreeting)
{
    const std::string file = sampleProgram();
    ASSERT_FALSE(file.empty()) << "the sample program is not built";
    CpuBoard board;
    TempDir files;
    files.write("echo.ihx", file);
    int out = open(files.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Process run({programPath(harness::fastestLoader().name), "-p", board.linePath(), "--quiet-end", "60", "--expect",
                    "hello from the program at 2000\\r\\n", files.file("echo.ihx")},
        {}, -1, out);
    close(out);
    ASSERT_EQ(run.wait(50000), 0) << run.errors() << board.report();
    EXPECT_EQ(run.errors(), "");
    const std::string output = readText(files.file("stdout"));
    EXPECT_EQ(output.substr(output.size() - 32), "hello from the program at 2000\r\n") << output;
}

// The monitor checks each record as boardsim's monitor does: the same
// reports, in the same words, and the same summary.
TEST(Cpuboard, TheMonitorReportsAndCountsBadRecordsAsBoardsimDoes)
{
    const std::string good = record(0x2100, 0, "AB");
    std::string checksum = good;
    checksum.back() = checksum.back() == '0' ? '1' : '0';
    const std::string lines[] = {
        good + "\r",                                  // CR LF line ends
        checksum,
        ":01210000G5",                                // not hex
        "x" + good.substr(1),                         // start code
        ":0000",                                      // too short
        good.substr(0, good.size() - 1),              // an odd number of digits
        record(0x2100, 0, "AB").replace(1, 2, "02"),  // count says 2, one came
        record(0x2100, 6, "AB"),                      // record type
        record(0xFFFF, 0, "ABCD"),                    // past FFFF
        record(0, 4, std::string("\x00\x01", 2)),     // upper address
        record(0x2100, 0, "AB"),                      // data for up there
        record(0, 4, std::string("\x00\x00", 2)),     // back to 64 KB
        record(0x2200, 0, "ABCD"),
        ":" + std::string(600, '0'),                  // too long
        "x" + std::string(1100, 'G'),                 // too long, whatever it holds
        record(0, 1, ""),
    };
    std::string load;
    for (const std::string& line : lines)
        load += line + "\n";

    board::Monitor model;
    model.start();
    const std::string expected = model.receive(load);
    ASSERT_NE(expected.find("bad record 2 (checksum)\r\n"), std::string::npos) << expected;

    CpuBoard board;
    PcEnd line(board.linePath());
    ASSERT_TRUE(line.waitFor(monitorGreeting)) << line.received() << board.report();
    size_t from = line.received().size();
    line.send(load);
    ASSERT_TRUE(line.waitFor(" errors\r\n:", 10000)) << line.received();
    EXPECT_EQ(line.received().substr(from), expected);

    // Records at the command prompt are a new load, counted afresh.
    const std::string again = record(0x2300, 0, "ABCD") + "\n" + record(0, 1, "") + "\n";
    const std::string expectedAgain = model.receive(again);
    ASSERT_EQ(expectedAgain, "loaded 4 bytes in 2 records, 0 errors\r\n:");
    from = line.received().size();
    line.send(again);
    EXPECT_TRUE(line.waitFor(expectedAgain, 5000, from)) << line.received().substr(from);
    EXPECT_EQ(line.received().substr(from), expectedAgain);
}

// What boardsim does not check: its memory is all the program's, the CPU's
// starts at 2000. A bad record stores nothing: the program loaded before it
// runs unharmed.
TEST(Cpuboard, BadRecordsStoreNothingAndMemoryBelow2000IsTheMonitors)
{
    const std::string sample = sampleSent();
    const HexCounts counts = countsOf(sample);
    std::string load = sample.substr(0, sample.rfind(":00000001FF"));
    std::string garbage = record(0x2000, 0, std::string(16, '\xFF'));
    garbage[garbage.size() - 1] ^= 1; // a checksum fault
    load += garbage + "\n" + record(0x1000, 0, "AB") + "\n" + record(0x1FFF, 0, "AB") + "\n" + ":00000001FF\n";

    CpuBoard board;
    PcEnd line(board.linePath());
    ASSERT_TRUE(line.waitFor(monitorGreeting)) << line.received() << board.report();
    line.send(load);
    size_t n = counts.records; // the sample's records but its end
    const std::string report = "bad record " + std::to_string(n) + " (checksum)\r\n" + "bad record "
        + std::to_string(n + 1) + " (below 2000)\r\n" + "bad record " + std::to_string(n + 2) + " (below 2000)\r\n"
        + summary({counts.bytes, n + 3}, 3) + ":";
    ASSERT_TRUE(line.waitFor(report, 10000)) << line.received();
    line.send(reply);
    EXPECT_TRUE(line.waitFor("/2000\r\n" + programGreeting)) << line.received();
}

// The reset key r, and the far end setting the line up: either starts the
// CPU again, a fresh simulator, the one before it ended.
TEST(Cpuboard, ResetsOnItsKeyAndWhenTheFarEndSetsTheLineUp)
{
    Console keys;
    CpuBoard board({}, keys.programSide());
    auto line = std::make_unique<PcEnd>(board.linePath());
    ASSERT_TRUE(line->waitFor(monitorGreeting)) << line->received() << board.report();
    line->send(sampleSent() + reply);
    ASSERT_TRUE(line->waitFor(programGreeting, 10000)) << line->received();
    line->send("x\r");
    ASSERT_TRUE(line->waitFor(programGreeting + "x\r\n")) << line->received(); // the program's echo

    size_t from = line->received().size();
    keys.type("r");
    ASSERT_TRUE(board.waitForReport("reset key: reset")) << board.report();
    ASSERT_TRUE(line->waitFor(monitorGreeting, 5000, from)) << line->received();
    EXPECT_EQ(line->received().substr(from), monitorGreeting);
    line->send("x\r"); // the monitor again, not the program
    EXPECT_TRUE(line->waitFor(monitorGreeting + "bad record 1 (start code)\r\n", 5000, from)) << line->received();

    line.reset();
    line = std::make_unique<PcEnd>(board.linePath());
    ASSERT_TRUE(line->waitFor(monitorGreeting)) << line->received() << board.report();
    std::vector<pid_t> simulators = board.simulators();
    ASSERT_GE(simulators.size(), 3u) << board.report();
    simulators.pop_back();
    EXPECT_TRUE(allEnded(simulators)) << board.report();
}

// s51 takes a whole core: however the board ends, its simulator ends with
// it. SIGKILL leaves the board no chance to tidy up; the kernel ends the
// simulator then. One case runs without flow control. In each, every byte
// reaches the monitor: Ctrl-X and q are not the simulator's own menu and
// its "quit" there.
TEST(Cpuboard, NoSimulatorOutlivesTheBoard)
{
    struct Case {
        int sig;
        std::vector<std::string> options;
        int status;
    };
    const Case cases[] = {
        {SIGTERM, {}, 0},
        {SIGINT, {"--no-flow-control"}, 0},
        {SIGHUP, {}, 0},
        {SIGKILL, {}, 128 + SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.sig));
        CpuBoard board(c.options);
        PcEnd line(board.linePath());
        ASSERT_TRUE(line.waitFor(monitorGreeting)) << line.received() << board.report();
        line.send("\r"); // a bare CR: the banner again
        ASSERT_TRUE(line.waitFor(monitorGreeting + monitorGreeting)) << line.received();
        line.send("/\x18q\r");
        EXPECT_TRUE(line.waitFor(monitorGreeting + "/.q\r\nunknown command \"/.q\"\r\n")) << line.received();
        std::vector<pid_t> simulators = board.simulators();
        ASSERT_FALSE(simulators.empty());
        board.process().signal(c.sig);
        EXPECT_EQ(board.process().wait(), c.status);
        EXPECT_TRUE(allEnded(simulators)) << board.report();
    }
}

// Started with --background, as the README's recipe starts it: it returns
// once the monitor's greeting is on the line, and the board and its
// simulator, the session it leads, end on SIGTERM.
TEST(Cpuboard, InTheBackgroundReturnsWithItsLineAndEndsWithItsSimulator)
{
    BackgroundStart start = startInBackground("cpuboard", {"--background"});
    KilledAtScopeEnd leftOver(start.peer);
    ASSERT_EQ(start.status, 0) << start.err;
    ASSERT_GT(start.peer, 0) << start.err;
    ASSERT_FALSE(start.out.empty());
    PcEnd line(start.out.substr(0, start.out.find('\n')));
    EXPECT_TRUE(line.waitFor(monitorGreeting)) << line.received();
    std::vector<pid_t> session = sessionMembers(start.peer);
    EXPECT_EQ(session.size(), 2u) << "the board and its simulator";
    kill(start.peer, SIGTERM);
    EXPECT_TRUE(allEnded(session));
}

// Over TCP, as for an emulated PC: the board connects, the monitor answers,
// and when the peer closes the board ends, its simulator with it.
TEST(Cpuboard, ServesATcpPeerAndEndsWhenItCloses)
{
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 1), 0);
    socklen_t size = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string peer = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    CpuBoard board({"--tcp", peer});
    pollfd waiting = {server, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 5000), 1) << board.report();
    int connection = accept4(server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    ASSERT_GE(connection, 0);
    std::string got;
    for (int i = 0; i < 100 && got.find(monitorGreeting) == std::string::npos; ++i)
        readAvailable(connection, got, 50);
    EXPECT_EQ(got, monitorGreeting);
    std::string bare = "\r";
    ASSERT_EQ(write(connection, bare.data(), 1), 1);
    for (int i = 0; i < 100 && got.size() < 2 * monitorGreeting.size(); ++i)
        readAvailable(connection, got, 50);
    EXPECT_EQ(got, monitorGreeting + monitorGreeting);
    std::vector<pid_t> simulators = board.simulators();
    close(connection);
    close(server);
    EXPECT_EQ(board.process().wait(), 0) << board.report();
    EXPECT_TRUE(allEnded(simulators)) << board.report();
}

// The CPU keeps the board's time: the blink sample, timed by timer 0, sends
// a '*' each second of its clock; they come a wall-clock second apart (a
// simulator left to itself ran that second in 0.7 s). Each of its blinks
// is in the log as a change of port 1, about a second apart, and the
// line's bytes are only the program's.
TEST(Cpuboard, TheBlinkSampleKeepsTheWallClocksSecondsOnTheLineAndOnPort1)
{
    const std::string file = blinkSample();
    ASSERT_FALSE(file.empty()) << "the blink sample is not built";
    CpuBoard board;
    PcEnd line(board.linePath());
    ASSERT_TRUE(loadAndRun(line, file)) << line.received() << board.report();
    size_t from = line.received().size();
    std::vector<long long> marks;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(line.waitFor(std::string(size_t(n), '*'), 3000, from)) << line.received().substr(from);
        marks.push_back(monotonicUs());
    }
    EXPECT_EQ(line.received().substr(from), "\r\nport 1 blinks once a second\r\n*****");
    double second = (marks.back() - marks.front()) / 4 / 1e6;
    EXPECT_GT(second, 0.9);
    EXPECT_LT(second, 1.1);

    std::vector<CpuBoard::PinChange> changes = board.pinChanges();
    ASSERT_GE(changes.size(), 5u) << board.report();
    EXPECT_EQ(changes.front().pins, 0xF0u); // set at the program's start
    for (size_t i = 1; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].pins, changes[i - 1].pins ^ 0xFFu);
        if (i >= 2) {
            double apart = (changes[i].atUs - changes[i - 1].atUs) / 1e6;
            EXPECT_GT(apart, 0.8);
            EXPECT_LT(apart, 1.2);
        }
    }
}

// A board whose monitor waits for a byte costs next to nothing: it waits
// in idle mode and the board runs nothing then. (The simulator left to run
// took a whole core.) It still answers at once.
TEST(Cpuboard, AWaitingBoardCostsNextToNoProcessorTime)
{
    CpuBoard board;
    PcEnd line(board.linePath());
    ASSERT_TRUE(line.waitFor(monitorGreeting)) << line.received() << board.report();
    usleep(200000); // the reset after the set-up
    std::vector<pid_t> simulators = board.simulators();
    ASSERT_FALSE(simulators.empty());
    pid_t cpu = simulators.back();
    double before = cpuSeconds(board.process().pid()) + cpuSeconds(cpu);
    long long start = monotonicUs();
    usleep(3000000);
    double used = cpuSeconds(board.process().pid()) + cpuSeconds(cpu) - before;
    double share = used / ((monotonicUs() - start) / 1e6);
    EXPECT_LT(share, 0.3) << "board and simulator together, of one core";
    size_t from = line.received().size();
    line.send("\r");
    EXPECT_TRUE(line.waitFor(monitorGreeting, 2000, from)) << line.received().substr(from);
}

// Both usual putchar styles keep the first byte at 2000: the monitor jumps
// with the UART idle and TI set, which suits sdcc's style as it is; the
// other, which sends first, clears TI first.
TEST(Cpuboard, BothPutcharStylesKeepTheFirstByte)
{
    for (const char* program : {"putchar_sdcc_style", "putchar_send_first"}) {
        SCOPED_TRACE(program);
        const std::string file = testProgram(program);
        ASSERT_FALSE(file.empty()) << "not built";
        CpuBoard board;
        PcEnd line(board.linePath());
        ASSERT_TRUE(loadAndRun(line, file)) << line.received() << board.report();
        size_t from = line.received().size();
        EXPECT_TRUE(line.waitFor("\r\n", 3000, from)) << line.received().substr(from);
        EXPECT_EQ(line.received().substr(from), "first byte kept\r\n");
    }
}
