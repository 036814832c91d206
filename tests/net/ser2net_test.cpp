// The programs on a port that Debian's ser2net shares on loopback, its far
// end a pty of the simulated board: rfc2217:// (the program sets the remote
// line) and tcp:// (raw bytes).
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/program.h"
#include "tests/net/ser2net_process.h"
#include "tests/harness/tcp_ports.h"
#include "tests/harness/temp_dir.h"

using namespace harness;
using namespace nettest;

namespace {

const std::string started = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n\n\n";
const std::string reply = "/2000\r";
const std::string speedQuestion = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n";
const std::string exitHint = "'x' for exit, 'y' for prompt\n";

// The board, ser2net serving its line, and a drive d: for hexsend.
struct SharedBoard {
    BoardProcess board;
    Ser2netProcess server;
    TempDir drive;
    Console console;

    explicit SharedBoard(Ser2netProcess::Kind kind, const std::vector<std::string>& boardOptions = {})
        : board(boardOptions), server(board.linePath(), kind)
    {
    }

    // COM1 the server, d: the drive.
    std::map<std::string, std::string> env() const { return {{"COM1", server.address()}, {"DRIVE_D", drive.path()}}; }
    std::unique_ptr<Process> start(const std::string& program)
    {
        return std::make_unique<Process>(program, console, env());
    }

    // The whole sample file loaded; the board's summary reached the screen.
    void loadSample(const std::string& program, const std::string& lineSettings)
    {
        const std::string file = sampleHexFile();
        ASSERT_FALSE(file.empty());
        const std::string sent = dosText(file);
        drive.write("file.hex", file);
        std::unique_ptr<Process> run = start(program);
        ASSERT_TRUE(console.waitFor(started + boardGreeting + "\n" + sent, 30000)) << console.output() << run->errors();
        ASSERT_TRUE(board.waitForReport("loaded 208 bytes in 15 records, 0 errors", 5000)) << board.report();
        ASSERT_TRUE(board.waitForReceivedTail(reply, 5000)) << board.receivedText();
        EXPECT_EQ(board.receivedText(), sent + reply);
        EXPECT_NE(board.report().find("the far end set the line to " + lineSettings), std::string::npos)
            << board.report();
        EXPECT_EQ(board.report().find("bad record"), std::string::npos) << board.report();
        ASSERT_TRUE(console.waitFor("end of run", 5000, started.size()));
        console.type(" ");
        EXPECT_EQ(run->wait(), 0);
        EXPECT_EQ(run->errors(), "");
    }
};

TEST(Ser2net, AWholeLoadOverRfc2217SetsTheBoardsLineTo9600)
{
    SharedBoard shared(Ser2netProcess::Kind::rfc2217);
    shared.loadSample("hexsend-9600", "9600 8N1");
}

TEST(Ser2net, AWholeLoadOverRawTcp)
{
    SharedBoard shared(Ser2netProcess::Kind::raw);
    shared.loadSample("hexsend-9600", "9600 8N1");
}

// Each build and linkprobe's every speed reach the board's line through the
// server; a file's 0xFF bytes arrive one for one, and the board's own 0xFF
// is the single byte the program drops.
TEST(Ser2net, TheProgramsSetTheRemoteLine)
{
    {
        SCOPED_TRACE("hexsend-1200, a file holding 0xFF bytes");
        SharedBoard shared(Ser2netProcess::Kind::rfc2217, {"--send-after-load", "ff3aff"});
        // The board takes the first two lines as bad records, then loads
        // nothing and prompts.
        const std::string file = "x\xFF\xFFy\n\xFF\n:00000001FF\n";
        shared.drive.write("file.hex", file);
        std::unique_ptr<Process> run = shared.start("hexsend-1200");
        // Two ':' from the board (its own and its prompt), two answers.
        ASSERT_TRUE(shared.board.waitForReceivedTail(file + reply + reply, 10000))
            << shared.board.receivedText() << shared.board.report();
        EXPECT_NE(shared.board.report().find("the far end set the line to 1200 8N1"), std::string::npos)
            << shared.board.report();
        ASSERT_TRUE(shared.console.waitFor("2 errors\r\n::", 5000, started.size())) << shared.console.output();
        ASSERT_TRUE(shared.console.waitFor("end of run\r\n/2000\r\nrun 2000", 5000, started.size()));
        shared.console.settle(200); // nothing more reaches the board
        EXPECT_EQ(shared.board.receivedText(), file + reply + reply);
        shared.console.type("q");
        EXPECT_EQ(run->wait(), 0);
        EXPECT_EQ(run->errors(), "");
    }
    const std::pair<char, const char*> speeds[] = {{'a', "2400 8N1"}, {'b', "4800 8N1"}, {'c', "9600 8N1"}};
    for (auto [key, settings] : speeds) {
        SCOPED_TRACE(std::string("linkprobe ") + key);
        SharedBoard shared(Ser2netProcess::Kind::rfc2217);
        std::unique_ptr<Process> probe = shared.start("linkprobe");
        ASSERT_TRUE(shared.console.waitFor(speedQuestion));
        shared.console.type(std::string(1, key));
        ASSERT_TRUE(shared.console.waitFor(exitHint));
        shared.console.type("y");
        ASSERT_TRUE(shared.board.waitForReceivedTail("\r", 5000)) << shared.board.receivedText();
        ASSERT_TRUE(shared.board.waitForReport(std::string("the far end set the line to ") + settings))
            << shared.board.report();
        shared.console.type("x");
        EXPECT_EQ(probe->wait(), 0);
        EXPECT_EQ(probe->errors(), "");
    }
}

// Killing the server loses the line: one line, status 1, at once, whether
// the program is sending or only waiting for a key.
TEST(Ser2net, AServerThatDiesIsALostLine)
{
    for (auto kind : {Ser2netProcess::Kind::rfc2217, Ser2netProcess::Kind::raw}) {
        SCOPED_TRACE(kind == Ser2netProcess::Kind::raw ? "tcp, linkprobe waiting for a key"
                                                       : "rfc2217, linkprobe waiting for a key");
        // A board that says nothing: bytes left unread would be read first,
        // as on a local line.
        SharedBoard shared(kind, {"--banner", "", "--no-prompt"});
        std::unique_ptr<Process> probe = shared.start("linkprobe");
        ASSERT_TRUE(shared.console.waitFor(speedQuestion));
        shared.console.type("c");
        ASSERT_TRUE(shared.console.waitFor(exitHint));
        shared.console.settle(100);
        shared.server.kill();
        ASSERT_EQ(probe->wait(3000), 1) << probe->errors();
        EXPECT_EQ(probe->errors(),
            "COM1 (" + shared.server.address() + "): line lost: the server closed the connection\n");
    }

    // Sending, the same event reads the same over both schemes.
    for (auto kind : {Ser2netProcess::Kind::rfc2217, Ser2netProcess::Kind::raw}) {
        SCOPED_TRACE(kind == Ser2netProcess::Kind::raw ? "tcp, hexsend sending" : "rfc2217, hexsend sending");
        SharedBoard shared(kind);
        shared.drive.write("file.hex", sampleHexFile());
        std::unique_ptr<Process> run = shared.start("hexsend-1200");
        ASSERT_TRUE(shared.board.waitForReceivedTail("\n:1020", 10000)) << shared.board.receivedText();
        shared.server.kill();
        ASSERT_EQ(run->wait(5000), 1) << run->errors();
        EXPECT_EQ(run->errors(), "COM1 (" + shared.server.address() + "): line lost: the server closed the connection\n");
    }

    // After the whole file went out, acknowledged: still a load, status 0.
    for (auto kind : {Ser2netProcess::Kind::rfc2217, Ser2netProcess::Kind::raw}) {
        SCOPED_TRACE(kind == Ser2netProcess::Kind::raw ? "tcp, hexsend loaded" : "rfc2217, hexsend loaded");
        SharedBoard shared(kind);
        const std::string file = sampleHexFile();
        shared.drive.write("file.hex", file);
        std::unique_ptr<Process> run = shared.start("hexsend-9600");
        // The board answers the file with its question, and the loader replies.
        ASSERT_TRUE(shared.board.waitForReceivedTail(dosText(file) + reply, 30000)) << shared.board.receivedText();
        ASSERT_TRUE(shared.console.waitFor("end of run", 5000)) << shared.console.output();
        shared.server.kill();
        ASSERT_EQ(run->wait(5000), 0) << run->errors();
        EXPECT_EQ(run->errors(), "COM1 (" + shared.server.address() + "): line lost: the server closed the connection\n");
    }
}

// ser2net takes one client a port, raw or telnet: a second program is
// told, the first goes on undisturbed. Over raw TCP the refusal is data, and
// a program that reads nothing (linkprobe) hears of it when it next sends.
TEST(Ser2net, ASecondClientIsToldThePortIsInUse)
{
    for (auto kind : {Ser2netProcess::Kind::rfc2217, Ser2netProcess::Kind::raw}) {
        SCOPED_TRACE(kind == Ser2netProcess::Kind::raw ? "tcp" : "rfc2217");
        SharedBoard shared(kind);
        shared.drive.write("file.hex", ":00000001FF\n"); // else the loader names it missing at the start
        std::unique_ptr<Process> first = shared.start("linkprobe");
        ASSERT_TRUE(shared.console.waitFor(speedQuestion));
        shared.console.type("c");
        ASSERT_TRUE(shared.console.waitFor(exitHint));

        for (const char* program : {"linkprobe", "hexsend-9600"}) {
            SCOPED_TRACE(program);
            Console console;
            Process second(program, console, shared.env());
            if (std::string(program) == "linkprobe") {
                ASSERT_TRUE(console.waitFor(speedQuestion));
                console.type("c");
                for (int i = 0; i < 10 && second.running(); i++) {
                    usleep(200 * 1000);
                    console.type("y");
                }
            }
            ASSERT_EQ(second.wait(), 1) << second.errors();
            EXPECT_EQ(second.errors(), "COM1 (" + shared.server.address() +
                                           "): the server ended the connection, saying \"Port already in use\"\n");
        }

        shared.console.type("y");
        ASSERT_TRUE(shared.board.waitForReceivedTail("\r", 5000)) << shared.board.receivedText();
        shared.console.type("x");
        EXPECT_EQ(first->wait(), 0);
        EXPECT_EQ(first->errors(), "");
    }
}

// A wait on a network line sleeps as on a local one: the kernel switches the
// program in for nothing while nothing comes.
TEST(Ser2net, WaitingOnANetworkLineCostsNothing)
{
    for (auto kind : {Ser2netProcess::Kind::rfc2217, Ser2netProcess::Kind::raw}) {
        SCOPED_TRACE(kind == Ser2netProcess::Kind::raw ? "tcp" : "rfc2217");
        SharedBoard shared(kind, {"--no-prompt"});
        shared.drive.write("file.hex", ":hi\n");
        std::unique_ptr<Process> run = shared.start("hexsend-9600");
        ASSERT_TRUE(shared.console.waitFor(started));
        shared.board.waitForReport("banner", 3000);
        long long end = monotonicUs() + 3000000;
        while (!sleepingInPoll(run->pid()) && monotonicUs() < end)
            usleep(10000);
        ASSERT_TRUE(sleepingInPoll(run->pid()));
        shared.console.settle(200); // the banner and whatever else was under way is over
        long before = contextSwitches(run->pid());
        shared.console.settle(500);
        EXPECT_EQ(contextSwitches(run->pid()), before);
        shared.console.type("q");
        EXPECT_EQ(run->wait(), 1) << "no prompt, nothing loaded";
    }
}

TEST(Ser2net, NoServerAtTheAddress)
{
    const int port = harness::freeTcpPort();
    for (std::string scheme : {"rfc2217", "tcp"}) {
        SCOPED_TRACE(scheme);
        const std::string address = scheme + "://127.0.0.1:" + std::to_string(port);
        Console console;
        Process run("linkprobe", console, {{"COM1", address}});
        ASSERT_TRUE(console.waitFor(speedQuestion));
        EXPECT_EQ(console.output(), "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n" + speedQuestion);
        console.type("c");
        ASSERT_EQ(run.wait(), 1);
        EXPECT_EQ(run.errors(), "COM1 (" + address + "): cannot connect: Connection refused\n");
    }
}

// An address that names no port is refused as it is, never taken for
// another, and the port named as the fault: a number past 65535 would otherwise wrap round to a port that
// may well have a server.
TEST(Ser2net, AnAddressWithoutAUsablePortIsRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tcp://127.0.0.1", "the address must have the form host:port"},
        {"tcp://:2000", "the address must have the form host:port"},
        {"rfc2217://127.0.0.1:2000/x", "the address must have the form host:port"},
        {"tcp://127.0.0.1:0", "the port must be a number from 1 to 65535 or a service name"},
        {"tcp://127.0.0.1:65536", "the port must be a number from 1 to 65535 or a service name"},
        {"rfc2217://127.0.0.1:99999", "the port must be a number from 1 to 65535 or a service name"},
        {"tcp://127.0.0.1:-1", "the port must be a number from 1 to 65535 or a service name"},
        // The host is fine: the message must not blame it.
        {"tcp://127.0.0.1:nosuchservice", "nosuchservice: no such service on this system"},
    };
    for (auto [address, reason] : cases) {
        SCOPED_TRACE(address);
        Console console;
        Process run("linkprobe", console, {{"COM1", address}});
        ASSERT_TRUE(console.waitFor(speedQuestion));
        console.type("c");
        ASSERT_EQ(run.wait(), 1);
        EXPECT_EQ(run.errors(), std::string("COM1 (") + address + "): cannot connect: " + reason + "\n");
    }
}

// A host part that cannot be a host name never reaches the resolver (which
// might ask a server off this machine): refused at once, shown escaped.
TEST(Ser2net, AHostThatCannotBeAHostNameIsRefusedBeforeAnyLookup)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tcp://\x1b[2J:1", "COM1 (tcp://\\x1B[2J:1): cannot connect: \"\\x1B[2J\" is not a host name"},
        {"rfc2217://127.0.0.1 :2000", "COM1 (rfc2217://127.0.0.1 :2000): cannot connect: \"127.0.0.1 \" is not a host name"},
        {"tcp://[127.0.0.1]:2000", "COM1 (tcp://[127.0.0.1]:2000): cannot connect: \"127.0.0.1\" is not a host name"},
    };
    for (auto [address, said] : cases) {
        SCOPED_TRACE(address);
        Console console;
        Process run("linkprobe", console, {{"COM1", address}});
        ASSERT_TRUE(console.waitFor(speedQuestion));
        console.type("c");
        ASSERT_EQ(run.wait(), 1);
        EXPECT_EQ(run.errors().rfind(said, 0), 0u) << run.errors();
        EXPECT_EQ(run.errors().find('\n'), run.errors().size() - 1) << run.errors();
    }
}

} // namespace
