// The .exe files against servers that misbehave, under Wine: plain TCP
// servers of the test's own on loopback. A flood leaves the program its
// keys, a connection that takes nothing is lost after the bound, a load to
// a server that stops reading reaches it whole, a server killed mid-load is
// one line in one wording for both schemes, and an address whose host part
// is no host is refused before any lookup.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/loopback_listener.h"
#include "tests/harness/pty.h"
#include "tests/harness/tcp_ports.h"
#include "tests/harness/temp_dir.h"
#include "tests/net/ser2net_process.h"
#include "tests/net/telnet_bytes.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace nettest;
using namespace wine;

namespace {

// One client on a loopback port, served by `serve` on a thread of its own
// with the connection; `stopping` tells it the case is over. With
// `receiveBufferBytes` the connection's receive buffer is that small, so
// that what the client sends fills it soon when the server reads nothing.
class ScriptedServer {
public:
    using Serve = std::function<void(int client, const std::atomic<bool>& stopping)>;

    explicit ScriptedServer(Serve serve, int receiveBufferBytes = 0) : port_(freeTcpPort())
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBufferBytes > 0)
            setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port_);
        if (bind(listener_, (sockaddr*)&addr, sizeof addr) != 0 || listen(listener_, 1) != 0)
            throw std::runtime_error("cannot listen");
        thread_ = std::thread([this, serve] {
            int client = acceptWithin(listener_, 20000);
            if (client < 0)
                return;
            serve(client, stopping_);
            close(client);
        });
    }
    ~ScriptedServer()
    {
        stopping_ = true;
        thread_.join();
        close(listener_);
    }

    std::string address(const char* scheme) const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }

private:
    int port_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Sends `pattern` over and over, as fast as the connection takes it, and
// reads nothing.
ScriptedServer::Serve flooding(const std::string& pattern)
{
    return [pattern](int client, const std::atomic<bool>& stopping) {
        std::string block;
        while (block.size() < 64 * 1024)
            block += pattern;
        while (!stopping) {
            pollfd out = {client, POLLOUT, 0};
            if (poll(&out, 1, 50) == 1 &&
                send(client, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN)
                return;
        }
    };
}

// Reads what comes until the client closes, `untilMs` at most: the bytes,
// and whether the connection ended with a close rather than a reset;
// `count`, if given, follows how many have come.
std::string readToTheEnd(int client, bool& closed, int untilMs, std::atomic<size_t>* count = nullptr)
{
    std::string got;
    closed = false;
    long long end = monotonicUs() + untilMs * 1000LL;
    while (monotonicUs() < end) {
        pollfd in = {client, POLLIN, 0};
        if (poll(&in, 1, 50) != 1)
            continue;
        char buffer[4096];
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n > 0) {
            got.append(buffer, (size_t)n);
            if (count)
                *count = got.size();
            continue;
        }
        closed = n == 0;
        break;
    }
    return got;
}

using NetworkServers = WineTier;

// A flood while the loader waits for the prompt: data without end, or
// negotiation without end from a server that reads nothing. A key still
// ends it at once (no load: status 1).
TEST_F(NetworkServers, AKeyEndsTheProgramUnderAFlood)
{
    struct Case {
        const char* what;
        std::string pattern;
    };
    for (const Case& c : {Case{"data", "flood "}, Case{"IAC DO 1", bytes({IAC, DO, ECHO_OPTION})}}) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(flooding(c.pattern), 4096);
        const std::string address = server.address("rfc2217");
        TempDir drive;
        Console console;
        WineProgram run("hexsend-9600", {{"COM1", address}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
            console.programSide(), console.programSide());
        // Set-up waits 3 s for the server's word on the COM port option.
        ASSERT_TRUE(run.waitForErrors("did not take up the COM port option", 8000)) << run.errors();
        console.settle(200);
        long long keyUs = monotonicUs();
        console.type("k");
        EXPECT_EQ(run.wait(10000), 1) << run.errors();
        long long tookMs = (monotonicUs() - keyUs) / 1000;
        std::cout << "[ figure ] " << c.what << " flood: from the key to the end " << tookMs << " ms\n";
        EXPECT_LT(tookMs, 3000);
        EXPECT_EQ(run.errors().find("line lost"), std::string::npos) << run.errors();
    }
}

// Negotiation without end from a server that reads nothing: what the
// program answers waits, and once the connection has taken none of it for
// the bound, the line is lost.
TEST_F(NetworkServers, AServerThatTakesNothingIsALostLine)
{
    ScriptedServer server(flooding(bytes({IAC, DO, ECHO_OPTION})), 4096);
    const std::string address = server.address("rfc2217");
    TempDir drive;
    Console console;
    long long startUs = monotonicUs();
    WineProgram run("hexsend-9600", {{"COM1", address}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
        console.programSide(), console.programSide());
    EXPECT_EQ(run.wait(20000), 1);
    long long tookMs = (monotonicUs() - startUs) / 1000;
    std::cout << "[ figure ] lost after " << tookMs << " ms\n";
    EXPECT_GE(tookMs, 5000);
    const std::string lost = "COM1 (" + address + "): line lost: the server acknowledged nothing for 5 s\r\n";
    EXPECT_NE(run.errors().find(lost), std::string::npos) << run.errors();
}

// A board that prompts, then reads nothing while the file goes out, then
// sends a burst of its own; a key ends the loader, and only a second later
// does the server read again. The loader ends once the server has read
// every byte and ended the connection after the loader's end (where the
// system cannot say what the server acknowledged, that says it): closed,
// not reset, the file whole.
TEST_F(NetworkServers, AServerThatStopsReadingStillGetsTheWholeFile)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    std::atomic<bool> burstSent{false}, keyTyped{false}, serverDone{false};
    std::string got;
    bool closed = false;
    ScriptedServer server(
        [&](int client, const std::atomic<bool>& stopping) {
            send(client, "=", 1, MSG_NOSIGNAL);
            // The whole file at 10 ms a byte, with room to spare.
            for (int i = 0; i < 40 && !stopping; i++)
                usleep(100 * 1000);
            std::string burst;
            while (burst.size() < 16 * 1024)
                burst += "board output\r\n";
            send(client, burst.data(), burst.size(), MSG_NOSIGNAL);
            burstSent = true;
            while (!keyTyped && !stopping)
                usleep(10 * 1000);
            usleep(1000 * 1000);
            got = readToTheEnd(client, closed, 5000);
            serverDone = true;
        },
        2048);
    const std::string address = server.address("tcp");
    TempDir drive;
    drive.write("file.hex", file);
    Console console;
    WineProgram run("hexsend-9600", {{"COM1", address}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
        console.programSide(), console.programSide());
    for (int i = 0; i < 1000 && !burstSent; i++)
        usleep(10 * 1000);
    ASSERT_TRUE(waitForShown(console, "board output")) << shown(console);
    console.type("k");
    keyTyped = true;
    int status = run.wait(15000);
    bool doneFirst = serverDone;
    for (int i = 0; i < 700 && !serverDone; i++)
        usleep(10 * 1000);
    std::cout << "[ figure ] the server got " << got.size() << " of " << dosText(file).size() << " bytes\n";
    EXPECT_TRUE(doneFirst) << "the loader ended before the server had read everything";
    EXPECT_EQ(status, 0) << run.errors();
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(got, dosText(file));
    EXPECT_TRUE(closed) << "the connection was reset";
}

// Ctrl-C in the middle of a load: the end is Ctrl-C's, and the connection
// is closed, not reset: the server has what was written, the file's start.
TEST_F(NetworkServers, CtrlCInTheMiddleOfALoadClosesTheConnection)
{
    const int endedByCtrlC = 0x3A; // STATUS_CONTROL_C_EXIT, as Wine hands its low 8 bits on
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    std::atomic<size_t> count{0};
    std::atomic<bool> serverDone{false};
    std::string got;
    bool closed = false;
    ScriptedServer server([&](int client, const std::atomic<bool>&) {
        send(client, "=", 1, MSG_NOSIGNAL);
        got = readToTheEnd(client, closed, 20000, &count);
        serverDone = true;
    });
    const std::string address = server.address("tcp");
    TempDir drive;
    drive.write("file.hex", file);
    Console console;
    WineProgram run("hexsend-9600", {{"COM1", address}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
        console.programSide(), console.programSide());
    for (int i = 0; i < 2000 && count < 50; i++)
        usleep(10 * 1000);
    ASSERT_GE(count, 50u) << run.errors();
    console.type("\x03");
    EXPECT_EQ(run.wait(10000), endedByCtrlC) << run.errors();
    for (int i = 0; i < 500 && !serverDone; i++)
        usleep(10 * 1000);
    ASSERT_TRUE(serverDone);
    EXPECT_TRUE(closed) << "the connection was reset";
    EXPECT_LT(got.size(), dosText(file).size());
    EXPECT_EQ(got, dosText(file).substr(0, got.size()));
}

// ser2net killed in the middle of a load, over either scheme: the same one
// line (Windows' own words may follow in brackets), status 1.
TEST_F(NetworkServers, AServerKilledMidLoadIsOneLineForBothSchemes)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    for (Ser2netProcess::Kind kind : {Ser2netProcess::Kind::raw, Ser2netProcess::Kind::rfc2217}) {
        BoardProcess board;
        Ser2netProcess server(board.linePath(), kind);
        SCOPED_TRACE(server.address());
        TempDir drive;
        drive.write("file.hex", file);
        Console console;
        WineProgram run("hexsend-9600",
            {{"COM1", server.address()}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
            console.programSide(), console.programSide());
        for (int i = 0; i < 2000 && board.receivedText().size() < 40; i++)
            usleep(10 * 1000);
        ASSERT_GE(board.receivedText().size(), 40u) << board.report() << run.errors();
        server.kill();
        EXPECT_EQ(run.wait(10000), 1);
        const std::string lost = "COM1 (" + server.address() + "): line lost: the server closed the connection";
        const std::string& errors = run.errors();
        EXPECT_EQ(errors.substr(0, lost.size()), lost) << errors;
        ASSERT_GE(errors.size(), lost.size() + 2);
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        std::cout << "[ figure ] " << errors;
        std::string rest = errors.substr(lost.size(), errors.size() - lost.size() - 2);
        EXPECT_TRUE(rest.empty() || (rest.substr(0, 2) == " (" && rest.back() == ')')) << errors;
    }
}

// A host part that is no host name and no address goes to no resolver: it
// is refused at once, its characters shown escaped.
TEST_F(NetworkServers, AHostPartThatIsNoHostIsRefusedShownEscaped)
{
    for (const char* address : {"tcp://\x1b[2J:1", "rfc2217://127.0.0.1 x:23", "tcp://[127.0.0.1]:1"}) {
        SCOPED_TRACE(address);
        TempDir drive;
        Console console;
        WineProgram run("hexsend-9600", {{"COM1", address}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
            console.programSide(), console.programSide());
        EXPECT_EQ(run.wait(10000), 1);
        const std::string& errors = run.errors();
        EXPECT_NE(errors.find("is not a host name or an address"), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\x1b'), std::string::npos) << errors;
    }
}

} // namespace
