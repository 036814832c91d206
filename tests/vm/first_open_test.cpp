// A board that talks while the program opens the port. Until someone sets
// it, a tty echoes what it receives; the program sets the line raw at once,
// which narrows that window but cannot shut it on the port's first open
// after boot. The kernel keeps a serial port's settings between opens, so
// every later open echoes nothing.
#include <atomic>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "tests/dos/line_peer.h"
#include "tests/vm/booted_guest.h"

namespace vmtest {
namespace {

class FirstOpen : public BootedGuest {};

// The far end talking at a 9600-baud pace, a byte a millisecond, text
// without the loader's prompt; everything that comes back is an echo.
class ChattyBoard {
public:
    explicit ChattyBoard(int port) : line_(port, 10000)
    {
        talker_ = std::thread([this] {
            const std::string text = "board busy, sending its log\r\n";
            try {
                for (size_t i = 0; !stop_; i++) {
                    line_.send(text.substr(i % text.size(), 1));
                    usleep(1000);
                }
            } catch (const std::exception&) {
                // the guest went away: the test's own checks tell
            }
        });
    }
    ~ChattyBoard()
    {
        stop_ = true;
        talker_.join();
    }
    size_t echoed() const { return line_.received().size(); }

private:
    dostest::LinePeer line_;
    std::atomic<bool> stop_ {false};
    std::thread talker_;
};

// One run of the loader on `device` with the board talking from just before
// the start to after the set-up; the bytes that came back.
size_t strayBytes(Guest& guest, int port, const std::string& device, const std::string& tag)
{
    ChattyBoard board(port);
    usleep(200000);
    guest.start(tag, programCommand("hexsend-9600", device));
    EXPECT_TRUE(guest.waitForScreen(tag, setUpOneLine, 30000)) << guest.screen(tag);
    usleep(500000);
    guest.type("q"); // no prompt comes: the key ends the wait and the run
    Guest::Result run = guest.finish(tag, 10000);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    return board.echoed();
}

TEST_F(FirstOpen, OnlyTheFirstOpenAfterBootMayEcho)
{
    for (int uart = 0; uart < 3; uart++) {
        std::string device = "/dev/ttyS" + std::to_string(uart);
        SCOPED_TRACE(device);
        size_t first = strayBytes(*guest, guest->uartPort(uart), device, "first" + std::to_string(uart));
        size_t second = strayBytes(*guest, guest->uartPort(uart), device, "again" + std::to_string(uart));
        std::cout << device << ": " << first << " bytes echoed at the first open, " << second
                  << " at the second\n";
        RecordProperty("stray_bytes_first_open_ttyS" + std::to_string(uart), int(first));
        EXPECT_EQ(second, 0u);
    }
}

} // namespace
} // namespace vmtest
