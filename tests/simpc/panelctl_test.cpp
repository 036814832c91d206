// panelctl in the test process, on the simulated PC.
#include <gtest/gtest.h>

#include "tests/simpc/program_run.h"
#include "tests/simpc/programs.h"
#include "tests/simpc/sim_pc.h"

using simpc::freshPc;
using simpc::Kind;
using simpc::SimPc;

namespace {

const std::string report = "\nPort #0: 3F8\nPort #1: 0\nAnzahl der Ports: 1\n";
// Printed before each choice is read, so the keys "chx" show it three times.
const std::string menu = "\n\n\te ... enter text\n\tc ... clear LCD screen\n\tf ... turn off LCD\n"
                         "\tn ... turn on LCD\n\ts ... small LCD cursor\n\tb ... big LCD cursor\n"
                         "\tL ... shift left characters\n\tR ... shift right characters\n"
                         "\tl ... write left characters\n\tr ... write right characters\n"
                         "\tx ... exit\n\n\tyour choice: ";

TEST(Panelctl, TheInstructionByteFollowsThePrefixAfter100ms)
{
    SimPc& pc = freshPc();
    pc.setPortTable(0x3F8);
    pc.pressKeys("chx");

    simpc::Run run = simpc::runProgram(panelctlMain);

    ASSERT_EQ(run.halt, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, report + menu + menu + menu);
    EXPECT_EQ(pc.putchOutput(), "chx") << "the choice is echoed";
    // The same parameter byte that linkprobe uses for 4800 baud.
    EXPECT_EQ(pc.comInits(), (std::vector<SimPc::ComInit>{{0, 0xD3}}));
    EXPECT_EQ(pc.timeline({Kind::Out, Kind::Delay}),
        (std::vector<std::string>{
            "out 3F8 FE", "delay 100", "out 3F8 01", "out 3F8 FE", "delay 100", "out 3F8 02"}));
    // The timeline above proves the order, this proves the time. The first prefix goes out at 0
    // and its instruction at 100; the second prefix follows at 100 with no pause between
    // instructions, and its instruction at 200.
    std::vector<unsigned long> sentAt;
    for (const simpc::Event& e : pc.events())
        if (e.kind == Kind::Out)
            sentAt.push_back(e.atMs);
    EXPECT_EQ(sentAt, (std::vector<unsigned long>{0, 100, 100, 200}));
}

struct FailureCase {
    const char* name;
    const char* keys;
    // Also the number of writes that succeed before the scripted status applies, so it has to
    // equal the number of bytes in lineGot: 3 for "FE 0C FE".
    int failingWrite; // how many bytes went out before the failing one
    // Becomes part of a regular expression, in the format of simpc::hex: two-digit hex separated
    // by blanks, or "nothing".
    const char* lineGot;
};

// Test names and failure messages show the case by its name.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PanelctlWriteFailure : public testing::TestWithParam<FailureCase> {
};

// The x at the end of the keys would give a normal exit with status 0 if a failed write were
// ignored.
TEST_P(PanelctlWriteFailure, EndsAtOnceWithTheMessageAndStatus255)
{
    const FailureCase& c = GetParam();
    SimPc& pc = freshPc();
    pc.setPortTable(0x3F8);
    pc.pressKeys(c.keys);
    // The wait's read shows the transmitter empty, serWrite's own read does not.
    pc.scriptStatus({0x60, 0x20}, c.failingWrite);

    EXPECT_EXIT(simpc::runToExit(panelctlMain), testing::ExitedWithCode(255),
        std::string("Fehler: beim Schreiben auf SER0\\.\nsimulated line got: ") + c.lineGot + "\n");
}

// In secondInstruction, n sends FE 0C, the prefix for f goes out as the third byte, and its
// instruction fails. In textMode characters go without a prefix, so A is sent as 41 and B fails.
// googletest accepts only letters and digits in the generated names, so new cases need names
// without blanks.
INSTANTIATE_TEST_SUITE_P(Writes, PanelctlWriteFailure,
    testing::Values(FailureCase{"prefix", "cx", 0, "nothing"},
        FailureCase{"instructionByte", "cx", 1, "FE"},
        FailureCase{"secondInstruction", "nfx", 3, "FE 0C FE"},
        FailureCase{"textMode", "eAB\x1bx", 1, "41"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

} // namespace
