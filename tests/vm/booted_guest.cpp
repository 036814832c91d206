#include "tests/vm/booted_guest.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "tests/vm/chatter.h"

namespace vmtest {

std::unique_ptr<Guest> BootedGuest::guest;

const char* const setUpOneLine = "Anzahl der Ports: 1\r\n\r\n\r\n";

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
    ASSERT_TRUE(guest->bootMs() > 0) << guest->problem() << "\n--- console:\n"
                                     << guest->consoleText() << "\n--- emulator:\n"
                                     << guest->emulatorLog();
}

void BootedGuest::TearDown()
{
    if (HasFailure())
        std::cerr << "--- guest console so far:\n" << guest->consoleText() << "\n";
}

void runWhileTalking(Guest& guest, dostest::LinePeer& line, const std::string& device, const std::string& tag)
{
    Chatter board(line);
    usleep(200000);
    guest.start(tag, programCommand("hexsend-9600", device));
    EXPECT_TRUE(guest.waitForScreen(tag, setUpOneLine, 30000)) << guest.screen(tag);
    usleep(500000);
    guest.type("q");
    Guest::Result run = guest.finish(tag, 10000);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
}

std::string loadFile()
{
    std::ifstream in(VM_SOURCE_DIR "/guest/load.hex", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace vmtest
