// The .exe files on ports on the network under Wine, through Debian's
// ser2net to the simulated board: rfc2217:// sets the board's line over
// Winsock with the shared codec, tcp:// carries raw bytes, and a server
// that goes away is a lost line.
#include <gtest/gtest.h>

#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/temp_dir.h"
#include "tests/net/ser2net_process.h"
#include "tests/wine/wine_case.h"
#include "tests/wine/wine_program.h"

using namespace harness;
using namespace nettest;
using namespace wine;

namespace {

const std::string reply = "/2000\r";

using Network = WineTier;

TEST_F(Network, AWholeLoadOverRfc2217SetsTheBoardsLine)
{
    const std::string file = sampleHexFile();
    ASSERT_FALSE(file.empty());
    BoardProcess board;
    Ser2netProcess server(board.linePath(), Ser2netProcess::Kind::rfc2217);
    TempDir drive;
    drive.write("file.hex", file);
    Console console;
    WineProgram run("hexsend-9600",
        {{"COM1", server.address()}, {"COM2", ""}, {"DRIVE_D", windowsPath(drive.path())}},
        console.programSide(), console.programSide());
    ASSERT_TRUE(board.waitForReport("loaded 208 bytes in 15 records, 0 errors", 30000)) << board.report()
                                                                                        << run.errors();
    ASSERT_TRUE(board.waitForReceivedTail(reply, 5000)) << board.receivedText();
    EXPECT_EQ(board.receivedText(), dosText(file) + reply);
    EXPECT_NE(board.report().find("the far end set the line to 9600 8N1"), std::string::npos) << board.report();
    ASSERT_TRUE(waitForShown(console, "run 2000", 5000)) << shown(console);
    console.type(" ");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(run.errors(), "");
}

TEST_F(Network, RawTcpCarriesTheBytesAndAServerThatEndsIsALostLine)
{
    // A board that says nothing: bytes left unread would be read first, as
    // on a local line.
    BoardProcess board({"--banner", "", "--no-prompt"});
    Ser2netProcess server(board.linePath(), Ser2netProcess::Kind::raw);
    Console console;
    WineProgram run("linkprobe", {{"COM1", server.address()}, {"COM2", ""}}, console.programSide(),
        console.programSide());
    ASSERT_TRUE(waitForShown(console, "-> 9600\n")) << shown(console);
    console.type("c");
    ASSERT_TRUE(waitForShown(console, "'y' for prompt\n")) << shown(console);
    console.type("y");
    ASSERT_TRUE(board.waitForReceivedTail("\r", 5000)) << board.receivedText();
    EXPECT_EQ(board.receivedText(), "\r");

    server.kill();
    EXPECT_EQ(run.wait(), 1);
    EXPECT_EQ(run.errors(), "COM1 (" + server.address() + "): line lost: the server closed the connection\r\n");
}

} // namespace
