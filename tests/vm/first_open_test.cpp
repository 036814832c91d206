// A board that talks while the program opens the port. Until someone sets
// it up, a tty echoes what it receives; the program turns that off first
// thing after the open, which cannot shut the window on the port's first
// open after boot. The kernel keeps a serial port's settings between opens,
// so every later open echoes nothing.
#include <gtest/gtest.h>
#include <iostream>

#include "tests/dos/line_peer.h"
#include "tests/vm/booted_guest.h"

namespace vmtest {
namespace {

class FirstOpen : public BootedGuest {};

// The bytes a talking board got back from one run of the loader.
size_t strayBytes(Guest& guest, int port, const std::string& device, const std::string& tag)
{
    dostest::LinePeer board(port, 10000);
    return runWhileTalking(guest, board, device, tag);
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
