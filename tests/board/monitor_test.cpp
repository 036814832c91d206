// The monitor's reactions, byte for byte, without a line in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "sim/board/monitor.h"

using board::Monitor;
using board::MonitorSettings;

namespace {

const std::string banner = "\r\nsimulated board, monitor ready\r\n";

// The sample as the loader sends it: every CR dropped.
std::string sampleAsSent(bool keepCr = false)
{
    std::ifstream in(BOARD_SAMPLE, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!keepCr)
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string endsWith(const std::string& text, size_t n) { return text.substr(text.size() - std::min(n, text.size())); }

TEST(Monitor, GreetsWithBannerAndPromptAndAgainOnABareCarriageReturn)
{
    Monitor m;
    EXPECT_EQ(m.start(), banner + "=");
    EXPECT_EQ(m.receive("\r"), banner + "=");
    EXPECT_EQ(m.receive("\n"), "");  // the LF of a CR LF asks for nothing
    EXPECT_EQ(m.receive("\r\r"), banner + "=" + banner + "=");

    MonitorSettings quiet;
    quiet.banner = "B>";
    quiet.loadPrompt = false;
    Monitor silent(quiet);
    EXPECT_EQ(silent.start(), "B>");
    EXPECT_EQ(silent.receive("\r"), "B>");
}

TEST(Monitor, LoadsTheSampleAndSummarisesAfterTheEndOfFileRecord)
{
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        Monitor m;
        m.start();
        std::string file = sampleAsSent(crlf);
        size_t eof = file.rfind(':');
        // Nothing goes back while good records come in.
        EXPECT_EQ(m.receive(file.substr(0, eof)), "");
        EXPECT_EQ(m.receive(file.substr(eof)), "loaded 208 bytes in 15 records, 0 errors\r\n:");
        EXPECT_EQ(m.memory().loadedCount(), 208u);
        EXPECT_EQ(m.memory().at(0x2000), 0x75);
        EXPECT_EQ(m.memory().at(0x20CF), 0x79);
        EXPECT_FALSE(m.memory().loaded(0x20D0));
    }
}

TEST(Monitor, ReportsEachBadRecordOnTheLineAndCountsItInTheSummary)
{
    const std::pair<std::string, std::string> bad[] = {
        {":03200000010203D8", "bad record 2 (checksum)\r\n"},
        {":032000000102DA", "bad record 2 (byte count)\r\n"},
        {":0320000001G203D7", "bad record 2 (not hex)\r\n"},
        {":00000006FA", "bad record 2 (record type)\r\n"},
        {":0000", "bad record 2 (too short)\r\n"},
        {"hello", "bad record 2 (start code)\r\n"},
        {":" + std::string(2000, '0'), "bad record 2 (too long)\r\n"},
    };
    for (const auto& [record, reply] : bad) {
        SCOPED_TRACE(record.substr(0, 30));
        Monitor m;
        m.start();
        EXPECT_EQ(m.receive(":03200000010203D7\n"), "");
        EXPECT_EQ(m.receive(record + "\n"), reply);
        EXPECT_EQ(m.receive(":0220100011229B\n:00000001FF\n"), "loaded 5 bytes in 4 records, 1 error\r\n:");
    }
}

TEST(Monitor, ExtraBytesAfterTheLoadAndNoCommandPrompt)
{
    MonitorSettings s;
    s.afterLoad = "::\xff";
    Monitor both(s);
    both.start();
    EXPECT_EQ(both.receive(":00000001FF\n"), "loaded 0 bytes in 1 record, 0 errors\r\n::\xff:");

    s.commandPrompt = false;
    Monitor instead(s);
    instead.start();
    EXPECT_EQ(instead.receive(":00000001FF\n"), "loaded 0 bytes in 1 record, 0 errors\r\n::\xff");
    EXPECT_EQ(instead.receive("what\r"), "what\r\nunknown command \"what\"\r\n");
}

TEST(Monitor, RunsTheLoadedProgramOnSlash2000AndDoesNotPromptAgain)
{
    Monitor m;
    m.start();
    m.receive(sampleAsSent());
    std::string run = m.receive("/2000\r");
    EXPECT_EQ(m.runs(), 1);
    EXPECT_EQ(run.substr(0, 17), "/2000\r\nrun 2000\r\n");
    EXPECT_NE(run.find("2000  75 89 20 75 8D FD"), std::string::npos) << run;
    EXPECT_NE(run.find("|ello from the si|"), std::string::npos) << run;
    unsigned sum = 0;
    for (unsigned a = 0x2000; a < 0x20D0; ++a)
        sum += m.memory().at(uint16_t(a));
    char line[64];
    std::snprintf(line, sizeof line, "208 bytes at 2000-20CF, sum %04X\r\nend of run\r\n", sum & 0xFFFF);
    EXPECT_EQ(endsWith(run, std::strlen(line)), line);

    // The loader's "/2000\r" again: one more run, still no prompt.
    EXPECT_EQ(m.receive("/2000\r").substr(0, 17), "/2000\r\nrun 2000\r\n");
    // Idle again: a bare CR gives banner and "=" for the next load.
    EXPECT_EQ(m.receive("\r"), banner + "=");
}

TEST(Monitor, RunWhereNothingWasLoadedAndANewLoadReplacesTheOld)
{
    Monitor m;
    m.start();
    EXPECT_EQ(m.receive("/3000\r"), "/3000\r\nrun 3000\r\nnothing loaded at 3000\r\nend of run\r\n");
    m.receive(":03200000010203D7\n:00000001FF\n/2000\r");
    m.receive(":02300000AABB69\n:00000001FF\n");
    EXPECT_EQ(m.receive("/2000\r"), "/2000\r\nrun 2000\r\nnothing loaded at 2000\r\nend of run\r\n");
    EXPECT_EQ(m.receive("/3000\r"),
        "/3000\r\nrun 3000\r\n3000  AA BB" + std::string(14 * 3, ' ') + "  |..|\r\n2 bytes at 3000-3001, sum 0165\r\n"
            + "end of run\r\n");
}

// Data the board has no room for is a bad record, never stored elsewhere:
// one that runs on past FFFF, and every data record after a non-zero upper
// address (04 or 02) until an upper address of 0 brings the load back.
TEST(Monitor, DataOutsideTheBoardsMemoryIsABadRecordAndLandsNowhere)
{
    Monitor m;
    m.start();
    EXPECT_EQ(m.receive(":10FFF800000102030405060708090A0B0C0D0E0F81\n"), "bad record 1 (past FFFF)\r\n");
    EXPECT_EQ(m.memory().loadedCount(), 0u);

    for (const char* upper : {":020000040001F9", ":020000021000EC"}) {
        SCOPED_TRACE(upper);
        Monitor load;
        load.start();
        EXPECT_EQ(load.receive(std::string(upper) + "\n"), "bad record 1 (upper address)\r\n");
        EXPECT_EQ(load.receive(":03200000010203D7\n"), "bad record 2 (upper address)\r\n");
        EXPECT_FALSE(load.memory().loaded(0x2000));
        EXPECT_EQ(load.receive(":020000040000FA\n:03200000010203D7\n"), "");
        EXPECT_EQ(load.receive(":00000001FF\n"), "loaded 3 bytes in 5 records, 2 errors\r\n:");
        EXPECT_EQ(load.memory().loadedCount(), 3u);
        EXPECT_EQ(load.memory().at(0x2000), 1);
    }
}

TEST(Monitor, UnknownCommandsGetTheirPromptBackOnlyAFewTimes)
{
    MonitorSettings s;
    s.promptRepeats = 2;
    Monitor m(s);
    m.start();
    m.receive(":00000001FF\n");
    EXPECT_EQ(m.receive("go\r"), "go\r\nunknown command \"go\"\r\n:");
    EXPECT_EQ(m.receive("\r"), "\r\n:");
    EXPECT_EQ(m.receive("/zz\r"), "/zz\r\nunknown command \"/zz\"\r\n");
    EXPECT_EQ(m.receive("/12345\r"), "/12345\r\nunknown command \"/12345\"\r\n");
    // A run gives the allowance back.
    m.receive("/2000\r");
    EXPECT_EQ(m.receive("go\r"), "go\r\nunknown command \"go\"\r\n:");
    // Echoed text cannot pass for a prompt.
    EXPECT_EQ(m.receive("a:b=c\r"), "a.b.c\r\nunknown command \"a.b.c\"\r\n:");
}

// The far end, as the loader behaves in its terminal step: each ':' it
// sees, wherever it stands, is answered with `answer`. Returns the rounds
// until the board has nothing more to answer, -1 if it never rests.
int exchangesUntilQuiet(Monitor& m, const std::string& file, const std::string& answer)
{
    std::string fromBoard = m.receive(file);
    for (int round = 0; round < 100; ++round) {
        std::string reply;
        for (char c : fromBoard)
            if (c == ':')
                reply += answer;
        if (reply.empty())
            return round;
        fromBoard = m.receive(reply);
    }
    return -1;
}

TEST(Monitor, TheLoadersAnswerToEveryColonComesToRest)
{
    Monitor plain;
    plain.start();
    EXPECT_EQ(exchangesUntilQuiet(plain, sampleAsSent(), "/2000\r"), 1);
    EXPECT_EQ(plain.runs(), 1);

    // Bad records are reported and the dump shows ':' and '=' in memory,
    // none of which may pass for a prompt.
    Monitor faulty;
    faulty.start();
    EXPECT_EQ(exchangesUntilQuiet(faulty, ":022000003A3D67\n:00000007F9\nxx\n:00000001FF\n", "/2000\r"), 1);
    EXPECT_EQ(faulty.runs(), 1);

    MonitorSettings twoColons;
    twoColons.afterLoad = "::";
    twoColons.commandPrompt = false;
    Monitor doubled(twoColons);
    doubled.start();
    EXPECT_EQ(exchangesUntilQuiet(doubled, sampleAsSent(), "/2000\r"), 1);
    EXPECT_EQ(doubled.runs(), 2);

    // A far end that answers with nonsense runs out of prompts.
    Monitor confused;
    confused.start();
    EXPECT_EQ(exchangesUntilQuiet(confused, sampleAsSent(), "?\r"), 4);
    EXPECT_EQ(confused.runs(), 0);
}

// A restart (the far end set the line up, the reset key) greets again from
// any step; one that cuts a load short gives it up, and the next record
// begins a new one.
TEST(Monitor, ARestartGreetsAgainFromAnyStep)
{
    Monitor m;
    m.start();
    EXPECT_FALSE(m.loadUnderWay());
    EXPECT_EQ(m.restart("test"), banner + "=");
    m.receive(":0320");
    EXPECT_TRUE(m.loadUnderWay()) << "a record's first bytes begin the load";
    m.receive("0000010203D7\n");
    EXPECT_TRUE(m.loadUnderWay());
    EXPECT_EQ(m.restart("test"), banner + "=");
    EXPECT_FALSE(m.loadUnderWay());
    EXPECT_EQ(m.receive(":00000001FF\n"), "loaded 0 bytes in 1 record, 0 errors\r\n:");
    EXPECT_FALSE(m.loadUnderWay());
    EXPECT_EQ(m.restart("test"), banner + "=");
    m.receive(":00000001FF\n/2000\r");
    EXPECT_EQ(m.runs(), 1);
    EXPECT_EQ(m.restart("test"), banner + "=");
    // A bare CR mid-load gives up on it and greets again.
    m.receive(":03200000010203D7\n");
    EXPECT_EQ(m.receive("\r"), banner + "=");
}

} // namespace
