/*
 * Shares one booted guest among the cases of a suite and offers the steps they have in common:
 * starting a loader, and running it while the board talks. A failed boot is not reported in
 * SetUpTestSuite; SetUp finds it and fails each case.
 */
#include "tests/vm/booted_guest.h"

#include <iostream>
#include <unistd.h>

#include "tests/harness/read_text.h"
#include "tests/vm/chatter.h"

namespace vmtest {

std::unique_ptr<Guest> BootedGuest::guest;

void BootedGuest::SetUpTestSuite()
{
    guest.reset(new Guest);
    if (guest->boot(180000))
        std::cout << "guest booted in " << guest->bootMs() << " ms\n";
}

void BootedGuest::TearDownTestSuite()
{
    guest.reset();
}

void BootedGuest::SetUp()
{
    // bootMs() stays 0 until boot succeeds, and the fatal assertion keeps the test body from
    // running on a dead guest.
    ASSERT_TRUE(guest->bootMs() > 0) << guest->problem() << "\n--- console:\n"
                                     << guest->consoleText() << "\n--- emulator:\n"
                                     << guest->emulatorLog();
}

void BootedGuest::TearDown()
{
    if (HasFailure())
        std::cerr << "--- guest console so far:\n" << guest->consoleText() << "\n";
}

bool startLoader(Guest& guest, const std::string& program, const std::string& device, const std::string& tag)
{
    guest.start(tag, programCommand(program, device));
    return guest.waitForScreen(tag, "Anzahl der Ports: 1\r\n\r\n\r\n", 30000);
}

size_t runWhileTalking(Guest& guest, dostest::LinePeer& line, const std::string& device, const std::string& tag)
{
    size_t before = line.received().size();
    Chatter board(line);
    usleep(200000);
    EXPECT_TRUE(startLoader(guest, "hexsend-9600", device, tag)) << guest.screen(tag);
    usleep(500000);
    guest.type("q");
    Guest::Result run = guest.finish(tag, 10000);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, 1) << "the chatter holds no prompt: nothing loaded";
    // The count is taken while the chatter still runs, as board is destroyed after the return
    // value is computed.
    return line.received().size() - before;
}

std::string loadFile()
{
    return harness::readText(VM_SOURCE_DIR "/guest/load.hex");
}

} // namespace vmtest
