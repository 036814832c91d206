// A port on a Unix-domain socket (unix:///path): raw bytes both ways, as
// tcp:// carries them, to a server on this machine that reads everything.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/loopback_listener.h"
#include "tests/harness/program.h"
#include "tests/harness/temp_dir.h"

using namespace harness;

namespace {

const std::string speedQuestion = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n";

// One client on a socket at `path`: prompted as a board prompts, then read
// until its end, with a small receive buffer so that the client's bytes
// wait in the connection unread for a while.
class UnixServer {
public:
    explicit UnixServer(const std::string& path)
    {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (bind(listener_, (const sockaddr*)&address, sizeof address) != 0 || listen(listener_, 1) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
        thread_ = std::thread([this] { run(); });
    }
    ~UnixServer()
    {
        awaitEnd();
        close(listener_);
    }
    void awaitEnd()
    {
        if (thread_.joinable())
            thread_.join();
    }
    const std::string& received() const { return received_; }

private:
    void run()
    {
        int client = acceptWithin(listener_, 10000);
        if (client < 0)
            return;
        int small = 2048;
        setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        send(client, "\r\n=", 3, MSG_NOSIGNAL);
        char buffer[4096];
        for (;;) {
            pollfd in = {client, POLLIN, 0};
            if (poll(&in, 1, 30000) != 1)
                break;
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received_.append(buffer, size_t(n));
        }
        close(client);
    }

    int listener_ = -1;
    std::string received_;
    std::thread thread_;
};

// A whole load over the socket: every byte reaches the server, and the end
// waits until it has read them all.
TEST(UnixSocket, ALoadReachesTheServerWhole)
{
    TempDir files;
    files.write("file.hex", sampleHexFile());
    const std::string sent = dosText(sampleHexFile());
    UnixServer server(files.file("line.sock"));
    Console console;
    Process run("hexsend-9600", console, {{"COM1", "unix://" + files.file("line.sock")}, {"DRIVE_D", files.path()}});
    ASSERT_TRUE(console.waitFor(sent, 20000)) << console.output() << run.errors();
    console.type("k");
    EXPECT_EQ(run.wait(10000), 0) << run.errors();
    server.awaitEnd();
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(server.received(), sent);
}

// No server at the path, or no path that a socket can have: one line, status 1.
TEST(UnixSocket, ASocketThatCannotBeReachedIsRefused)
{
    TempDir files;
    const std::string longPath = "/" + std::string(120, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"unix://" + files.file("none.sock"), "cannot connect: No such file or directory"},
        {"unix://" + longPath, "cannot connect: the address must be a socket's path, at most 107 bytes long"},
    };
    for (const auto& [address, reason] : cases) {
        SCOPED_TRACE(address);
        Console console;
        Process run("linkprobe", console, {{"COM1", address}});
        ASSERT_TRUE(console.waitFor(speedQuestion));
        console.type("c");
        ASSERT_EQ(run.wait(), 1);
        EXPECT_EQ(run.errors(), "COM1 (" + address + "): " + reason + "\n");
    }
}

} // namespace
