// The programs on the kernel's ftdi_sio driver, through an emulated FT232
// USB adapter, and the adapter pulled out while the loader sends.
#include <gtest/gtest.h>
#include <iostream>

#include "tests/dos/line_peer.h"
#include "tests/harness/builds.h"
#include "tests/vm/booted_guest.h"

namespace vmtest {
namespace {

const char* const adapter = "/dev/ttyUSB0";

// The adapter is plugged in while its far end is connected, so the board
// stays on the line for the whole suite.
class UsbAdapter : public BootedGuest {
protected:
    static void SetUpTestSuite()
    {
        BootedGuest::SetUpTestSuite();
        if (guest->bootMs() == 0)
            return;
        board.reset(new dostest::LinePeer(guest->usbPort(), 10000));
        plugged = guest->waitForDevice(adapter, 60000);
    }
    static void TearDownTestSuite()
    {
        board.reset();
        BootedGuest::TearDownTestSuite();
    }
    void SetUp() override
    {
        BootedGuest::SetUp();
        ASSERT_TRUE(plugged) << "no " << adapter << " in the guest";
    }

    // Starts the loader and gives it the prompt once it listens: the adapter
    // drops what came before the port was opened.
    size_t startLoad(const std::string& program, const std::string& tag)
    {
        size_t before = board->received().size();
        EXPECT_TRUE(startLoader(*guest, program, adapter, tag)) << guest->screen(tag);
        board->send("=");
        return before;
    }
    static std::string receivedSince(size_t from) { return board->receivedText().substr(from); }

    static std::unique_ptr<dostest::LinePeer> board;
    static bool plugged;
};

std::unique_ptr<dostest::LinePeer> UsbAdapter::board;
bool UsbAdapter::plugged = false;

// First: the adapter has just been plugged in, so the kernel gives it the
// settings with echo; what echoes before the program turns that off is
// counted. The adapter drops what came before the open, so only bytes that
// arrive while it opens can echo.
TEST_F(UsbAdapter, FirstOpenAfterPlugIn)
{
    size_t first = runWhileTalking(*guest, *board, adapter, "first");
    size_t second = runWhileTalking(*guest, *board, adapter, "again");
    std::cout << adapter << ": " << first << " bytes echoed at the first open after plug-in, " << second
              << " at the second\n";
    RecordProperty("stray_bytes_first_open_ttyUSB0", int(first));
    EXPECT_EQ(second, 0u);
}

TEST_F(UsbAdapter, HexsendLoadsTheWholeFile)
{
    const std::string file = loadFile();
    for (const harness::Build& build : {harness::slowestLoader(), harness::fastestLoader()}) {
        const std::string& program = build.name;
        SCOPED_TRACE(program);
        std::string tag = "load" + std::to_string(build.baud);
        size_t from = startLoad(program, tag);
        EXPECT_TRUE(board->waitForBytes(from + file.size(), 60000)) << receivedSince(from).size();
        EXPECT_EQ(receivedSince(from), file);
        board->send("\r\nloaded\r\n:");
        EXPECT_TRUE(board->waitForBytes(from + file.size() + 6, 10000));
        EXPECT_EQ(receivedSince(from + file.size()), "/2000\r");
        guest->type("q");
        Guest::Result run = guest->finish(tag, 10000);
        ASSERT_TRUE(run.ended) << guest->screen(tag);
        EXPECT_EQ(run.status, 0);
        // This adapter never reports its transmitter empty: the user hears
        // of it once, and the line is timed by its speed.
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_EQ(run.errors[0], "COM1 (/dev/ttyUSB0): warning: the device never reports its output as sent "
                                 "(TIOCSERGETLSR); timing the line by its speed alone");
    }
}

// Last: the adapter does not come back.
TEST_F(UsbAdapter, UnpluggedMidTransferEndsWithOneLine)
{
    size_t from = startLoad(harness::slowestLoader().name, "unplug");
    ASSERT_TRUE(board->waitForBytes(from + 40, 30000));
    long long pulled = dostest::monotonicMs();
    guest->monitor("device_del usbserial");
    Guest::Result run = guest->finish("unplug", 15000);
    ASSERT_TRUE(run.ended) << "the loader did not end after the adapter went";
    std::cout << "the loader ended " << run.endedMs - pulled << " ms after the adapter was pulled\n";
    for (const std::string& line : run.errors)
        std::cout << "  it said: " << line << "\n";
    RecordProperty("unplug_to_end_ms", int(run.endedMs - pulled));
    EXPECT_EQ(run.status, 1);
    // One line for the loss (besides the adapter's warning, should it come).
    std::vector<std::string> lost;
    for (const std::string& line : run.errors)
        if (line.find(": warning: ") == std::string::npos)
            lost.push_back(line);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find("COM1"), std::string::npos) << lost[0];
    EXPECT_NE(lost[0].find(adapter), std::string::npos) << lost[0];
}

} // namespace
} // namespace vmtest
