// The DOS backend's standard output and exit, seen from outside: redirected
// output in 512-byte blocks, all of it there after exit(-1), CR LF line
// ends, standard error still on the screen, and status 255.
#include <gtest/gtest.h>

#include "tests/dos/emulated_pc.h"
#include "tests/dos/line_peer.h"

using dostest::EmulatedPc;

TEST(DosStdio, RedirectedOutputIsWholeAfterExitMinusOne)
{
    EmulatedPc::Options options;
    options.program = "STDIOCHK.COM";
    options.programDir = DOS_TOOL_DIR;
    EmulatedPc pc(options);
    dostest::LinePeer line(pc.comPort(), 5000);
    ASSERT_TRUE(pc.runProgram()) << pc.problem();
    EmulatedPc::Outcome run = pc.finish();

    ASSERT_TRUE(run.ended) << pc.problem();
    EXPECT_EQ(run.status, 255);
    std::string expected;
    for (int i = 0; i < 40; i++)
        expected += "line " + std::to_string(i) + ": 0123456789abcdef\r\n";
    expected += "-42 0 3F8 z str 4000000000 ff %\r\n";
    ASSERT_GT(expected.size(), 1024u);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.screen, "to the screen\n");
}
