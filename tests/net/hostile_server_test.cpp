// A server that means harm: it floods the line while the program sets it
// up, or negotiates without end and reads nothing. The program holds a
// bounded amount, keeps answering keys, and counts a server that takes
// nothing for long as a lost line.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/loopback_listener.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/temp_dir.h"
#include "tests/net/telnet_bytes.h"

using namespace harness;
using namespace nettest;

namespace {

// One client on a loopback port, sent `pattern` over and over from the
// moment it connects, as fast as the connection takes it, never read. Its
// receive buffer is kept small, so that what the client sends fills it soon.
class FloodingServer {
public:
    explicit FloodingServer(std::string pattern) : pattern_(std::move(pattern))
    {
        listener_ = listenOnAnyLoopbackPort(port_, 4096);
        thread_ = std::thread([this] { run(); });
    }
    ~FloodingServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    std::string address(const char* scheme) const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }
    // Stops sending; the connection stays open and unread.
    void pause() { paused_ = true; }

private:
    void run()
    {
        int client = acceptWithin(listener_, 10000);
        if (client < 0)
            return;
        std::string block;
        while (block.size() < 64 * 1024)
            block += pattern_;
        while (!stop_) {
            pollfd out = {client, POLLOUT, 0};
            if (paused_ || poll(&out, 1, 50) != 1) {
                usleep(10000);
                continue;
            }
            if (send(client, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN)
                break;
        }
        close(client);
    }

    std::string pattern_;
    int listener_ = -1, port_ = 0;
    std::atomic<bool> stop_{false}, paused_{false};
    std::thread thread_;
};

// A board's stand-in over raw TCP that prompts, then reads nothing for a
// while (its small receive buffer soon full) and meanwhile, from some time
// on, talks: a line, then a byte every 50 ms. Then it reads everything
// until the client's end: what it got, and how the connection ended.
class StallingServer {
public:
    StallingServer(int talkFromMs, int readFromMs) : talkFromMs_(talkFromMs), readFromMs_(readFromMs)
    {
        listener_ = listenOnAnyLoopbackPort(port_, 2048);
        thread_ = std::thread([this] { run(); });
    }
    ~StallingServer()
    {
        awaitEnd();
        close(listener_);
    }
    std::string address() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
    // Waits for the client's end.
    void awaitEnd()
    {
        if (thread_.joinable())
            thread_.join();
    }
    // Once the client's end came: the bytes, and "end" or the error it came with.
    const std::string& received() const { return received_; }
    const std::string& end() const { return end_; }

private:
    void run()
    {
        int client = acceptWithin(listener_, 10000);
        if (client < 0)
            return;
        send(client, "\r\n=", 3, MSG_NOSIGNAL);
        long long startUs = monotonicUs();
        usleep(talkFromMs_ * 1000);
        send(client, "ready\r\n", 7, MSG_NOSIGNAL);
        while (monotonicUs() - startUs < readFromMs_ * 1000LL) {
            usleep(50 * 1000);
            send(client, ".", 1, MSG_NOSIGNAL);
        }
        char buffer[4096];
        for (;;) {
            pollfd in = {client, POLLIN, 0};
            if (poll(&in, 1, 30000) != 1) {
                end_ = "no end within 30 s";
                break;
            }
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                end_ = n == 0 ? "end" : strerror(errno);
                break;
            }
            received_.append(buffer, size_t(n));
        }
        close(client);
    }

    int talkFromMs_, readFromMs_;
    int listener_ = -1, port_ = 0;
    std::string received_, end_;
    std::thread thread_;
};

// The environment for a program under test: the line, and a sanitizer's
// quarantine kept small (AddressSanitizer holds freed memory back, 256 MB
// by default, which would hide what the program itself holds).
std::map<std::string, std::string> envFor(const std::string& address)
{
    const char* asan = getenv("ASAN_OPTIONS");
    return {{"COM1", address}, {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=1"}};
}

// The most the process has held in memory so far (VmHWM), in kB.
long peakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

const std::string overrunWarning(const std::string& address)
{
    return "COM1 (" + address
        + "): warning: overrun: more than 4096 bytes came before the program read them; the rest were dropped\n";
}

// Data bytes without end while the program waits (3 s) for the server's
// word on the COM port option: kept up to what a tty would hold, told once.
TEST(HostileServer, AFloodDuringSetUpIsHeldBounded)
{
    for (const char* program : {"hexsend-9600", "panelctl", "linkprobe"}) {
        SCOPED_TRACE(program);
        FloodingServer server("flood ");
        TempDir drive;
        Console console;
        const std::string address = server.address("rfc2217");
        auto env = envFor(address);
        env["DRIVE_D"] = drive.path();
        Process run(program, console, env);
        if (std::string(program) == "linkprobe")
            console.type("c");
        const std::string noOption =
            "COM1 (" + address + "): warning: the server did not take up the COM port option; the line keeps its settings\n";
        ASSERT_TRUE(run.waitForErrors(overrunWarning(address) + noOption, 6000)) << run.errors();
        long peak = peakRssKb(run.pid());
        std::cout << "[ figure ] " << program << ": peak RSS " << peak << " kB after a 3 s flood during set-up\n";
        EXPECT_LT(peak, 32 * 1024);
        server.pause();
        if (std::string(program) == "hexsend-9600") {
            console.type("k");
        } else {
            ASSERT_TRUE(console.waitFor("x", 3000));
            console.type("x");
        }
        // The loader, stopped in its prompt wait, has loaded nothing (status
        // 1) and says so after them.
        EXPECT_EQ(run.wait(), std::string(program) == "hexsend-9600" ? 1 : 0);
        EXPECT_EQ(run.errors().substr(0, (overrunWarning(address) + noOption).size()), overrunWarning(address) + noOption);
    }
}

// A server that asks and asks (IAC DO ECHO) and reads nothing: answers it
// cannot take wait, bounded, while keys still work...
TEST(HostileServer, KeysStillWorkWhileTheServerReadsNothing)
{
    FloodingServer server(bytes({IAC, DO, ECHO_OPTION}));
    Console console;
    const std::string address = server.address("rfc2217");
    Process run("linkprobe", console, envFor(address));
    console.type("c");
    ASSERT_TRUE(console.waitFor("'y' for prompt\n", 6000)) << run.errors();
    EXPECT_LT(peakRssKb(run.pid()), 32 * 1024);
    long long keyUs = monotonicUs();
    console.type("x");
    EXPECT_EQ(run.wait(), 0) << run.errors();
    std::cout << "[ figure ] from the key to the end: " << (run.endedUs() - keyUs) / 1000.0 << " ms\n";
}

// ...and once it has acknowledged nothing for 5 s, the line is lost.
TEST(HostileServer, AServerThatTakesNothingIsALostLine)
{
    FloodingServer server(bytes({IAC, DO, ECHO_OPTION}));
    Console console;
    const std::string address = server.address("rfc2217");
    long long startUs = monotonicUs();
    Process run("linkprobe", console, {{"COM1", address}});
    console.type("c");
    EXPECT_EQ(run.wait(30000), 1);
    EXPECT_GE(run.endedUs() - startUs, 5000 * 1000LL);
    std::cout << "[ figure ] lost after " << (run.endedUs() - startUs) / 1000 << " ms\n";
    const std::string lost = "COM1 (" + address + "): line lost: the server acknowledged nothing for 5 s\n";
    EXPECT_NE(run.errors().find(lost), std::string::npos) << run.errors();
}

} // namespace

namespace {

// A server that stops reading mid-load and talks meanwhile, and a key ends
// the loader: the load waits for it (a byte has gone only once
// acknowledged), and the end drops nothing the server had not taken yet.
TEST(HostileServer, AServerThatStopsReadingStillGetsTheWholeFile)
{
    TempDir drive;
    drive.write("file.hex", sampleHexFile());
    const std::string sent = dosText(sampleHexFile());
    // Reading again only after the file's own 6 s, talking from 4 s on.
    StallingServer server(4000, 7500);
    Console console;
    auto env = envFor(server.address());
    env["DRIVE_D"] = drive.path();
    long long startUs = monotonicUs();
    Process run("hexsend-9600", console, env);
    ASSERT_TRUE(console.waitFor(sent + "ready", 20000)) << console.output() << run.errors();
    console.type("k");
    int status = run.wait(10000);
    server.awaitEnd();
    std::cout << "[ figure ] status " << status << " after " << (run.endedUs() - startUs) / 1000 << " ms; the server got "
              << server.received().size() << " of " << sent.size() << " bytes, then " << server.end() << "\n";
    EXPECT_EQ(status, 0) << run.errors();
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(server.received(), sent);
}

} // namespace
