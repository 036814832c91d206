// The arm64 programs in an arm64 guest (QEMU's virt machine, Debian's arm64
// kernel) on the kernel's PL011 driver, as on a Raspberry Pi's header UART:
// ttyAMA0, with /dev/serial0 linked to it as the Pi's udev rules link it.
// The guest's console is a virtio console (hvc0), so the PL011 is the
// programs' alone; it is wired to a pty of this machine with the simulated
// board at the far end.
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "tests/dos/child_process.h"
#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/line.h"
#include "tests/harness/read_text.h"
#include "tests/harness/tcp_ports.h"
#include "tests/vm/guest.h"

namespace {

using vmtest::Guest;
using vmtest::withoutCr;

std::string loadFile()
{
    return harness::readText(VM_GUEST_DIR "/load.hex");
}

// The guest's command line for a built program on `device`, the other
// ports empty, d: in /data.
std::string onDevice(const std::string& program, const std::string& device)
{
    return "env COM1=" + device + " COM2= COM3= COM4= DRIVE_D=/data " + program;
}

// One guest and one board for the suite: the board's pty is the PL011's
// far end from the boot on.
class Pl011 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!dostest::runCommand({"sh", "-c", "command -v qemu-system-aarch64"}, {}, 5000)) {
            skipped = "qemu-system-aarch64 is not installed (qemu-system-arm)";
            return;
        }
        keys.reset(new harness::Console);
        board.reset(new harness::BoardProcess({}, keys->programSide()));
        int consolePort = harness::freeTcpPort();
        std::vector<std::string> emulator = {"qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a57", "-smp", "2",
            "-m", "512", "-nodefaults", "-display", "none", "-no-reboot", "-kernel", ARM_IMAGE_DIR "/vmlinuz",
            "-initrd", ARM_IMAGE_DIR "/initramfs.cpio", "-append", "console=hvc0 quiet panic=-1",
            // The console, on virtio; the guest starts once the test listens.
            "-chardev",
            "socket,host=127.0.0.1,port=" + std::to_string(consolePort) + ",server=on,wait=on,id=console",
            "-device", "virtio-serial-device", "-device", "virtconsole,chardev=console",
            // The PL011, on the board's pty.
            "-chardev", "serial,id=pl011,path=" + board->linePath(), "-serial", "chardev:pl011"};
        guest.reset(new Guest(emulator, consolePort));
        if (guest->boot(120000))
            std::cout << "arm64 guest booted in " << guest->bootMs() << " ms\n";
    }

    static void TearDownTestSuite()
    {
        guest.reset();
        board.reset();
        keys.reset();
    }

    void SetUp() override
    {
        if (!skipped.empty())
            GTEST_SKIP() << skipped;
        ASSERT_TRUE(guest->bootMs() > 0) << guest->problem() << "\n--- console:\n"
                                         << guest->consoleText() << "\n--- emulator:\n"
                                         << guest->emulatorLog();
    }

    void TearDown() override
    {
        if (HasFailure() && guest)
            std::cerr << "--- guest console so far:\n" << guest->consoleText() << "\n";
    }

    static std::string skipped;
    static std::unique_ptr<harness::Console> keys;
    static std::unique_ptr<harness::BoardProcess> board;
    static std::unique_ptr<Guest> guest;
};

std::string Pl011::skipped;
std::unique_ptr<harness::Console> Pl011::keys;
std::unique_ptr<harness::BoardProcess> Pl011::board;
std::unique_ptr<Guest> Pl011::guest;

TEST_F(Pl011, ListNamesThePl011AndTheSerialLinks)
{
    std::string list = guest->shell("env COM1=/dev/serial0 COM2= COM3= COM4= linkprobe --list");
    // QEMU's virt machine has its PL011 at 0x9000000; no I/O base.
    EXPECT_NE(list.find("\n  /dev/ttyAMA0  UART at memory 0x9000000\n"), std::string::npos) << list;
    EXPECT_NE(list.find("\n  /dev/serial0  -> /dev/ttyAMA0\n"), std::string::npos) << list;
    EXPECT_NE(list.find("\n  COM1  /dev/serial0\n"), std::string::npos) << list;
    // The console is no UART.
    EXPECT_EQ(list.find("hvc0"), std::string::npos) << list;

    // A Pi's second link is named as well; one whose device is gone is not.
    list = guest->shell("sh -c 'ln -s ttyAMA0 /dev/serial1; ln -s ttyAMA7 /dev/serial2; linkprobe --list; "
                        "rm /dev/serial1 /dev/serial2'");
    EXPECT_NE(list.find("\n  /dev/serial0  -> /dev/ttyAMA0\n  /dev/serial1  -> /dev/ttyAMA0\n"), std::string::npos)
        << list;
    EXPECT_EQ(list.find("serial2"), std::string::npos) << list;
}

TEST_F(Pl011, PortReportCountsTheUartWithoutAnIoBaseAtCom1sBase)
{
    for (const char* device : {"/dev/ttyAMA0", "/dev/serial0"}) {
        SCOPED_TRACE(device);
        std::string tag = std::string("report") + (device[5] == 't' ? "T" : "S");
        guest->start(tag, onDevice("linkprobe", device));
        ASSERT_TRUE(guest->waitForScreen(tag, "select baud rate", 30000)) << guest->screen(tag);
        guest->type("c");
        ASSERT_TRUE(guest->waitForScreen(tag, "'x' for exit", 10000)) << guest->screen(tag);
        guest->type("x");
        Guest::Result run = guest->finish(tag, 10000);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(withoutCr(run.screen).rfind("\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n", 0), 0u) << run.screen;
        EXPECT_TRUE(run.errors.empty()) << run.errors[0];
    }
}

TEST_F(Pl011, LinkprobeSetsTheDriversSpeed)
{
    // The driver starts at 9600: that one last.
    const struct {
        const char* key;
        const char* speed;
    } cases[] = {{"a", "speed 2400 baud"}, {"b", "speed 4800 baud"}, {"c", "speed 9600 baud"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string tag = std::string("probe") + c.key;
        size_t before = board->received().size();
        guest->start(tag, onDevice("linkprobe", "/dev/serial0"));
        ASSERT_TRUE(guest->waitForScreen(tag, "select baud rate", 30000)) << guest->screen(tag);
        guest->type(c.key);
        ASSERT_TRUE(guest->waitForScreen(tag, "'x' for exit", 10000)) << guest->screen(tag);
        guest->type("y");
        EXPECT_TRUE(board->waitForReceivedTail("\r", 10000));
        ASSERT_TRUE(guest->waitForScreen(tag, "prompt\r\n#", 10000)) << guest->screen(tag);
        guest->type("x");
        Guest::Result run = guest->finish(tag, 10000);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(board->receivedText().substr(before), "\r");
        // The line keeps its settings once the program has closed it.
        std::string settings = guest->shell("stty -F /dev/ttyAMA0");
        EXPECT_NE(settings.find(c.speed), std::string::npos) << settings;
    }
}

TEST_F(Pl011, HexsendLoadsTheFileAt9600)
{
    // What the board said to earlier runs is read away first: the loader
    // must find the prompt that its own reset brings.
    guest->shell("sh -c 'timeout 1 cat /dev/ttyAMA0 >/dev/null'");
    size_t before = board->received().size();
    guest->start("load", onDevice("hexsend-9600", "/dev/serial0"));
    // The line is set up once the report's two line breaks are out.
    ASSERT_TRUE(guest->waitForScreen("load", "Anzahl der Ports: 1\r\n\r\n\r\n", 30000)) << guest->screen("load");
    // QEMU's PL011 does not pass the line's settings on to the pty, so the
    // board cannot hear the open: it gets its reset key, as a board that
    // does not restart on its own needs its reset pressed.
    keys->type("r");
    ASSERT_TRUE(board->waitForReceivedTail("/2000\r", 60000)) << board->receivedText().substr(before);
    std::vector<harness::Line::Byte> bytes = board->received();
    EXPECT_EQ(harness::textOf(bytes, before), loadFile() + "/2000\r");
    EXPECT_TRUE(board->waitForReport("0 errors", 10000)) << board->report();
    // The board's echo of the loader's answer, as the terminal step shows it.
    EXPECT_TRUE(guest->waitForScreen("load", ":/2000", 10000)) << guest->screen("load");
    std::cout << "SCREEN[" << guest->screen("load") << "]\n";
    guest->type("q");
    Guest::Result run = guest->finish("load", 10000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);

    std::cout << "hexsend-9600 in the arm64 guest: " << vmtest::paceMsPerByte(bytes, before, loadFile().size())
              << " ms per byte\n";
}

} // namespace
