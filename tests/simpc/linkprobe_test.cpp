// linkprobe in the test process, on the simulated PC.
#include <gtest/gtest.h>

#include "tests/simpc/program_run.h"
#include "tests/simpc/programs.h"
#include "tests/simpc/sim_pc.h"

using simpc::freshPc;
using simpc::Kind;
using simpc::SimPc;

namespace {

const std::string report = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n";
const std::string question = "select baud rate: 'a' -> 2400, 'b' -> 4800, 'c' -> 9600\n";
const std::string help = "'x' for exit, 'y' for prompt\n";

class Linkprobe : public testing::Test {
protected:
    void SetUp() override { pc.setPortTable(0x3F8); }
    SimPc& pc = freshPc();
};

// Builds the text the timeline uses, such as "getch 61" for the key a. The parameter is an
// unsigned char so that %02X gives two digits for bytes from 80 up as well.
std::string byteEvent(const char* what, unsigned char b)
{
    char text[32];
    snprintf(text, sizeof text, "%s %02X", what, b);
    return text;
}

struct SpeedCase {
    const char* keys; // ends with the speed key, then x follows
    // The byte handed to the BIOS. Only its top three bits change with the speed: 101 for 2400,
    // 110 for 4800, 111 for 9600; the low five stay 10011.
    unsigned char param;
};

TEST_F(Linkprobe, SpeedKeySetsTheLineOtherKeysAreDroppedSilently)
{
    const SpeedCase cases[] = {
        {"a", 0xB3},
        {"b", 0xD3},
        {"c", 0xF3},
        {"qc", 0xF3},
        {"Ab", 0xD3}, // keys are case-sensitive
        {"yxa", 0xB3}, // nor do y and x count before the speed is set
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // SetUp runs once per test, not once per case, so the loop resets the PC itself. Assigning
        // through the reference keeps the same object, and the port table has to be set again
        // afterwards.
        pc = SimPc();
        pc.setPortTable(0x3F8);
        pc.pressKeys(std::string(c.keys) + "x");

        simpc::Run run = simpc::runProgram(linkprobeMain);

        ASSERT_EQ(run.halt, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, report + question + help);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(pc.sent(), "") << "x right after the speed key sends nothing";
        std::vector<std::string> expected;
        // Every key up to and including the speed key is read before the BIOS call. For "yxa" that
        // gives getch 79, getch 78, getch 61, bios init 0 B3, and then getch 78 for the final x.
        for (const char* k = c.keys; *k; k++)
            expected.push_back(byteEvent("getch", *k));
        expected.push_back(byteEvent("bios init 0", c.param));
        expected.push_back(byteEvent("getch", 'x'));
        EXPECT_EQ(pc.timeline({Kind::Getch, Kind::ComInit}), expected);
        EXPECT_EQ(pc.keysLeft(), 0u);
    }
}

// The q between the y keys is dropped, so three marks and three carriage returns are expected.
TEST_F(Linkprobe, EachYWaitsForAnEmptyTransmitterBeforeTheMarkAndTheCarriageReturn)
{
    pc.pressKeys("cyqyyx");
    pc.transmitterBusyFor(4);
    pc.transmitterBusyAfterEachWrite(3);

    simpc::Run run = simpc::runProgram(linkprobeMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, report + question + help + "###");
    EXPECT_EQ(pc.sent(), "\r\r\r");
    EXPECT_EQ(pc.overruns(), 0) << "a carriage return went out while the transmitter was busy";
    // Per y: the busy reads, the wait's read that sees it empty, serWrite's own read.
    EXPECT_EQ(pc.statusReads(), (4 + 2) + 2 * (3 + 2));
}

// The mark is printed after the wait, not when the key arrives, so a stuck transmitter leaves the
// screen at the help line.
TEST_F(Linkprobe, ATransmitterThatNeverEmptiesShowsNoMarkAndSendsNothing)
{
    pc.pressKeys("cy");
    pc.transmitterBusyFor(1 << 30);

    simpc::Run run = simpc::runProgram(linkprobeMain);

    EXPECT_NE(run.halt, "") << "the wait must still be polling the line status";
    EXPECT_EQ(run.out, report + question + help);
    EXPECT_EQ(pc.sent(), "");
}

// The program leaves through exit, so it has to run in the death test's child process. The single
// 0D is the first y's; the second y fails, and the keys behind it have no effect.
TEST_F(Linkprobe, AFailedWriteEndsTheProgramWithTheMessageAndStatus255)
{
    pc.pressKeys("cyyyx");
    // For the second y the wait's read shows the transmitter empty but
    // serWrite's own read does not.
    pc.scriptStatus({0x60, 0x20}, 1);

    EXPECT_EXIT(simpc::runToExit(linkprobeMain), testing::ExitedWithCode(255),
        "Fehler: beim Schreiben auf SER0\\.\nsimulated line got: 0D\n");
}

// With no port, writeReady reports ready so that the wait ends, and serWrite then returns its
// failure value. That check is what turns a missing port into a message.
TEST(LinkprobeWithoutPort, ReportsTheWriteAsFailedInsteadOfHanging)
{
    SimPc& pc = freshPc();
    pc.setPortTable(0);
    pc.pressKeys("cyx");

    EXPECT_EXIT(simpc::runToExit(linkprobeMain), testing::ExitedWithCode(255),
        "Fehler: beim Schreiben auf SER0\\.\nsimulated line got: nothing\n");
}

} // namespace
