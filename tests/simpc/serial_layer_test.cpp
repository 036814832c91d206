// The serial layer on its own, against the simulated PC's port table and UART.
#include <gtest/gtest.h>

#include <array>

#include "serial/serial.h"
#include "tests/simpc/program_run.h"
#include "tests/simpc/sim_pc.h"

using simpc::freshPc;
using simpc::SimPc;

namespace {

struct PortTableCase {
    const char* name;
    std::array<unsigned short, 4> table;
    const char* report;
    std::array<unsigned short, 4> ports;
    int count;
    // Counts the zero that ends the scan, so it is count + 1, except with a full table, where the
    // scan stops after the fourth entry: 1, 3, 4 and 2 for the cases below.
    int tableReads;
};

// Test names and failure messages show the case by its name.
void PrintTo(const PortTableCase& c, std::ostream* os) { *os << c.name; }

class InitReport : public testing::TestWithParam<PortTableCase> {
};

// Gives init the signature runProgram expects; the status carries no information.
int runInit()
{
    init();
    return 0;
}

TEST_P(InitReport, ReportsAndStoresThePortsUpToTheFirstZero)
{
    const PortTableCase& c = GetParam();
    SimPc& pc = freshPc();
    pc.setPortTable(c.table[0], c.table[1], c.table[2], c.table[3]);

    // runProgram clears Ports and PortAnz first, so the zeros expected behind the last port cannot
    // be hidden by an earlier case's values.
    simpc::Run run = simpc::runProgram(runInit);

    EXPECT_EQ(run.out, c.report);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ((std::array<unsigned short, 4>{Ports[0], Ports[1], Ports[2], Ports[3]}), c.ports);
    EXPECT_EQ(PortAnz, c.count);
    EXPECT_EQ(pc.timeline({simpc::Kind::TableRead}).size(), static_cast<size_t>(c.tableReads));
    EXPECT_TRUE(pc.accesses().empty()) << "init touches no I/O port";
}

INSTANTIATE_TEST_SUITE_P(PortTables, InitReport,
    testing::Values(
        PortTableCase{"none", {0, 0, 0, 0}, "\nPort #0: 0\nAnzahl der Ports: 0\n", {0, 0, 0, 0}, 0, 1},
        PortTableCase{"two", {0x3F8, 0x2F8, 0, 0},
            "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 0\nAnzahl der Ports: 2\n", {0x3F8, 0x2F8, 0, 0}, 2,
            3},
        PortTableCase{"four", {0x3F8, 0x2F8, 0x3E8, 0x2E8},
            "\nPort #0: 3F8\nPort #1: 2F8\nPort #2: 3E8\nPort #3: 2E8\nAnzahl der Ports: 4\n",
            {0x3F8, 0x2F8, 0x3E8, 0x2E8}, 4, 4},
        // The scan ends at the first gap: what lies behind it is never read.
        PortTableCase{"gap", {0x3F8, 0, 0x3E8, 0},
            "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n", {0x3F8, 0, 0, 0}, 1, 2}),
    [](const testing::TestParamInfo<PortTableCase>& param) { return param.param.name; });

// The operations after init, on a first port at a base other than 3F8 so a
// hard-wired address shows.
class SerialOps : public testing::Test {
protected:
    // Going through runProgram keeps init's report out of the test output. With the first base at
    // 2F8, data is at 2F8 and the line status at 2FD, five above it.
    void SetUp() override
    {
        pc.setPortTable(0x2F8, 0x3F8);
        simpc::runProgram(runInit);
    }
    SimPc& pc = freshPc();
};

struct StatusCase {
    unsigned char status;
    int readReady;
    // The masked bit itself, not 1: callers may test it for nonzero but must not compare it with
    // 1.
    int writeReady;
};

// Status 61 shows both masks: 61 & 01 gives 1 and 61 & 40 gives 40.
TEST_F(SerialOps, EachReadinessTestIsOneStatusReadMaskedToItsBit)
{
    const StatusCase cases[] = {
        {0x00, 0, 0},
        {0x01, 1, 0},
        {0x20, 0, 0}, // holding register empty is not enough: the shift register still sends
        {0x60, 0, 0x40},
        {0x61, 1, 0x40},
        {0xFF, 1, 0x40},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << std::hex << int(c.status));
        // Empties the access log so that the exact comparisons below see this case alone. The
        // serial layer's globals are not part of the PC and keep the bases stored by init in
        // SetUp.
        pc = SimPc();
        pc.setPortTable(0x2F8, 0x3F8);
        // One value for each of the two calls; a function that read the status twice would also
        // show up as an extra access.
        pc.scriptStatus({c.status, c.status});
        char expect[16];
        snprintf(expect, sizeof expect, "in 2FD %02X", c.status);

        EXPECT_EQ(readReady(0), c.readReady);
        EXPECT_EQ(pc.accesses(), std::vector<std::string>{expect});
        EXPECT_EQ(writeReady(0), c.writeReady);
        EXPECT_EQ(pc.accesses(), (std::vector<std::string>{expect, expect}));
    }
}

// The return value FF means that no byte was waiting. With status 60 bit 0 is clear and only the
// status is read; after A arrives the status is 61, and the data register is read once.
TEST_F(SerialOps, SerReadWithNoByteWaitingLeavesTheReceiveBufferAlone)
{
    EXPECT_EQ(serRead(0), 0xFF);
    EXPECT_EQ(pc.accesses(), std::vector<std::string>{"in 2FD 60"});

    pc.receive("A");
    EXPECT_EQ(serRead(0), 'A');
    EXPECT_EQ(pc.accesses(), (std::vector<std::string>{"in 2FD 60", "in 2FD 61", "in 2F8 41"}));
}

// serWrite does not wait: each call reads the status once and returns FF if the transmitter is
// busy, so repeating is up to the caller. Two calls fail on status 20, the third sees 60, sends 5A
// and returns 0.
TEST_F(SerialOps, SerWriteSendsOnlyOnceTheTransmitterIsEmpty)
{
    pc.transmitterBusyFor(2);

    EXPECT_EQ(serWrite('Z', 0), 0xFF);
    EXPECT_EQ(serWrite('Z', 0), 0xFF);
    EXPECT_EQ(pc.sent(), "");
    EXPECT_EQ(serWrite('Z', 0), 0);
    EXPECT_EQ(pc.accesses(), (std::vector<std::string>{"in 2FD 20", "in 2FD 20", "in 2FD 60", "out 2F8 5A"}));
}

// The BIOS takes the port's number, not its base address. Number 2 has no entry in this table and
// is handed on unchanged.
TEST_F(SerialOps, InitBaudHandsPortNumberAndByteToTheBios)
{
    initBaud(0, 0x93);
    initBaud(2, 0xD3);
    EXPECT_EQ(pc.comInits(), (std::vector<SimPc::ComInit>{{0, 0x93}, {2, 0xD3}}));
    EXPECT_TRUE(pc.accesses().empty()) << "the layer programs no UART register itself";
}

// The two readiness tests answer differently on purpose for the callers: no byte is ever ready,
// but a write is, so a wait for the transmitter ends and the failure comes from serWrite. A caller
// that ignores that result would lose the byte silently.
TEST(MissingPort, IsNeverTouchedNeverHasAByteAndEveryWriteFails)
{
    // Base 0: I/O port 0 and 5 are the DMA controller's on a PC.
    SimPc& pc = freshPc();
    pc.setPortTable(0);
    simpc::Run run = simpc::runProgram(runInit);
    ASSERT_EQ(run.out, "\nPort #0: 0\nAnzahl der Ports: 0\n");

    EXPECT_EQ(readReady(0), 0);
    EXPECT_EQ(pc.absentPortTests(), 1) << "the backend hears of each test, to let a spinning caller sleep";
    EXPECT_NE(writeReady(0), 0) << "a caller's wait must not hang";
    EXPECT_EQ(serRead(0), 0xFF);
    EXPECT_EQ(serWrite('Z', 0), 0xFF);
    // Checked last, so it covers all the calls above: none of them, not even a status read,
    // reached an I/O port.
    EXPECT_TRUE(pc.accesses().empty());
}

} // namespace
