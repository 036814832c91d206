// rfc2217:// against a telnet server the test plays itself, for what
// ser2net never does on purpose: negotiation the client must refuse,
// commands arriving alone, a setting the server will not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/harness/console.h"
#include "tests/harness/loopback_listener.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/temp_dir.h"
#include "tests/net/telnet_bytes.h"

using namespace harness;
using namespace nettest;

namespace {

const std::string started = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n\n\n";

std::string comPortAnswer(char code, const std::string& value)
{
    return bytes({IAC, SB, COM_PORT, code}) + value + bytes({IAC, SE});
}

// One client on a loopback port; what it sends, split into data bytes and
// telnet commands (each whole, as sent).
class TelnetServer {
public:
    TelnetServer() { listener_ = listenOnAnyLoopbackPort(port_); }
    ~TelnetServer()
    {
        if (client_ >= 0)
            close(client_);
        close(listener_);
    }

    std::string address(const char* host = "127.0.0.1") const
    {
        return std::string("rfc2217://") + host + ":" + std::to_string(port_);
    }

    bool accept(int timeoutMs = 5000)
    {
        client_ = acceptWithin(listener_, timeoutMs);
        return client_ >= 0;
    }

    void send(const std::string& wire) { ASSERT_EQ(::send(client_, wire.data(), wire.size(), 0), (ssize_t)wire.size()); }

    // Reads until `done` holds or time runs out.
    template <typename Done> bool readUntil(Done done, int timeoutMs = 5000)
    {
        long long end = monotonicUs() + timeoutMs * 1000LL;
        while (!done()) {
            std::string got;
            bool open = readAvailable(client_, got, 10);
            for (char c : got)
                take(c);
            if (!open || monotonicUs() >= end)
                return done();
        }
        return true;
    }
    bool commandsEndWith(const std::string& command)
    {
        return readUntil([&] { return !commands_.empty() && commands_.back() == command; });
    }
    bool dataIs(const std::string& text)
    {
        return readUntil([&] { return data_ == text; });
    }

    const std::string& data() const { return data_; }
    const std::vector<std::string>& commands() const { return commands_; }
    bool received(const std::string& command) const
    {
        return std::find(commands_.begin(), commands_.end(), command) != commands_.end();
    }

private:
    void take(char c)
    {
        if (partial_.empty()) {
            if (c == IAC)
                partial_ += c;
            else
                data_ += c;
            return;
        }
        partial_ += c;
        const size_t n = partial_.size();
        if (n == 2 && partial_[1] == IAC) {
            data_ += IAC;
            partial_.clear();
        } else if (n == 2 && partial_[1] != SB && (partial_[1] < WILL || partial_[1] > DONT)) {
            finish();
        } else if (n == 3 && partial_[1] != SB) {
            finish();
        } else if (n > 3 && partial_[1] == SB && partial_[n - 2] == IAC && partial_[n - 1] == SE) {
            finish();
        }
    }
    void finish()
    {
        commands_.push_back(partial_);
        partial_.clear();
    }

    int listener_ = -1, client_ = -1, port_ = 0;
    std::string data_, partial_;
    std::vector<std::string> commands_;
};

const std::string lastSetting = bytes({IAC, SB, COM_PORT, 4, 1, IAC, SE});

// A host given by name is looked up by the system's resolver, as the
// programs are linked: "localhost" from /etc/hosts, whichever of its
// addresses (::1 first, here) the server does not listen on refused.
TEST(TelnetServer, AHostNameIsLookedUp)
{
    TelnetServer server;
    TempDir drive;
    drive.write("file.hex", ":ab\n");
    Console console;
    Process run("hexsend-9600", console, {{"COM1", server.address("localhost")}, {"DRIVE_D", drive.path()}});
    ASSERT_TRUE(server.accept()) << run.errors();
    server.send(bytes({IAC, DO, COM_PORT}));
    EXPECT_TRUE(server.commandsEndWith(lastSetting)) << run.errors();
}

TEST(TelnetServer, NegotiationIsRefusedCommandsAreNeverDataAndARefusedSpeedIsTold)
{
    TelnetServer server;
    TempDir drive;
    drive.write("file.hex", ":ab\n");
    Console console;
    Process run("hexsend-1200", console, {{"COM1", server.address()}, {"DRIVE_D", drive.path()}});
    ASSERT_TRUE(server.accept());
    server.send(bytes({IAC, DO, TERMINAL_TYPE, IAC, WILL, ECHO_OPTION, IAC, NOP, IAC, DO, COM_PORT}));
    ASSERT_TRUE(server.commandsEndWith(lastSetting));
    EXPECT_TRUE(server.received(bytes({IAC, WILL, COM_PORT})));
    EXPECT_TRUE(server.received(bytes({IAC, WONT, TERMINAL_TYPE})));
    EXPECT_TRUE(server.received(bytes({IAC, DONT, ECHO_OPTION})));
    EXPECT_TRUE(server.received(bytes({IAC, SB, COM_PORT, 1, 0, 0, 0x04, char(0xB0), IAC, SE}))); // 1200 baud
    EXPECT_TRUE(server.received(bytes({IAC, SB, COM_PORT, 2, 8, IAC, SE})));
    EXPECT_TRUE(server.received(bytes({IAC, SB, COM_PORT, 3, 1, IAC, SE})));

    // The server keeps 9600 baud, and says so.
    server.send(comPortAnswer(101, bytes({0, 0, 0x25, char(0x80)})) + comPortAnswer(102, "\x08")
        + comPortAnswer(103, "\x01") + comPortAnswer(104, "\x01"));
    const std::string warning =
        "COM1 (" + server.address() + "): warning: the device keeps 9600 baud 8N1 instead of 1200 baud 8N1\n";
    ASSERT_TRUE(run.waitForErrors(warning)) << run.errors();
    ASSERT_TRUE(console.waitFor(started));

    // Commands alone, while the program waits for the prompt: nothing to show.
    server.send(bytes({IAC, NOP}) + comPortAnswer(107, "\x30") + bytes({IAC, DO, TERMINAL_TYPE}));
    console.settle(300);
    EXPECT_EQ(console.output(), started);
    EXPECT_EQ(server.data(), "");

    server.send("=");
    ASSERT_TRUE(server.dataIs(":ab\n")) << server.data();
    // The board's 0xFF, escaped, is the one byte the program drops; the ':'
    // after it is answered once.
    server.send(bytes({IAC, IAC, ':'}));
    ASSERT_TRUE(server.dataIs(":ab\n/2000\r")) << server.data();
    ASSERT_TRUE(console.waitFor(started + "=\n:ab\n:"));
    console.type("q");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(console.output(), started + "=\n:ab\n:");
    EXPECT_EQ(run.errors(), warning);
}

// A plain telnet server: the line is what it is, the data still flows.
TEST(TelnetServer, AServerWithoutTheComPortOption)
{
    TelnetServer server;
    Console console;
    Process run("linkprobe", console, {{"COM1", server.address()}});
    console.type("c");
    ASSERT_TRUE(server.accept());
    server.send(bytes({IAC, DONT, COM_PORT}));
    const std::string warning = "COM1 (" + server.address()
        + "): warning: the server refuses to set the line (no COM port option); it keeps its settings\n";
    ASSERT_TRUE(run.waitForErrors(warning)) << run.errors();
    ASSERT_TRUE(console.waitFor("'y' for prompt\n"));
    console.type("y");
    ASSERT_TRUE(server.dataIs("\r"));
    console.type("x");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(run.errors(), warning);
    for (const std::string& c : server.commands())
        EXPECT_NE(c[1], SB) << "a setting sent to a server that refused the option";
}

// A server that refuses binary mode speaks plain telnet, where a lone CR
// goes as CR NUL: the NUL is dropped, and the user is told once.
TEST(TelnetServer, AServerThatRefusesBinaryMode)
{
    TelnetServer server;
    TempDir drive;
    Console console;
    Process run("hexsend-9600", console, {{"COM1", server.address()}, {"DRIVE_D", drive.path()}});
    ASSERT_TRUE(server.accept());
    server.send(bytes({IAC, WONT, BINARY, IAC, DONT, BINARY, IAC, DONT, COM_PORT}));
    const std::string prefix = "COM1 (" + server.address() + "): warning: ";
    const std::string warnings = prefix + "the server refused binary mode; a NUL that follows a carriage return is dropped\n"
        + prefix + "the server refuses to set the line (no COM port option); it keeps its settings\n";
    ASSERT_TRUE(run.waitForErrors(warnings)) << run.errors();
    ASSERT_TRUE(console.waitFor(started));
    server.send(bytes({'a', '\r', 0, 'b', IAC, WONT, BINARY, '\r', 0, 'c'}));
    ASSERT_TRUE(console.waitFor(started + "a\rb\rc"));
    console.type("k");
    EXPECT_EQ(run.wait(), 1); // no prompt came: nothing was loaded
    EXPECT_EQ(run.errors().substr(0, warnings.size()), warnings); // then the loader's own word on the prompt
}

} // namespace
