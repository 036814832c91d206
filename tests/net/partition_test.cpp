// A load over the network through a partition: ser2net and the board in a
// network of the test's own, the ser2net port's traffic dropped on the
// loopback for a while. A byte has gone only once the server has it, so a
// partition that heals in time costs a pause and nothing else (the rest
// still paced at the board), one that outlasts the bound is a lost line,
// and status 0 means the board got the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <signal.h>
#include <unistd.h>

#include "tests/harness/board_process.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/program.h"
#include "tests/harness/pty.h"
#include "tests/harness/temp_dir.h"
#include "tests/net/private_network.h"
#include "tests/net/ser2net_process.h"

using namespace harness;
using namespace nettest;

namespace {

using Kind = Ser2netProcess::Kind;

const long long boundUs = 5000 * 1000LL; // a connection that acknowledges nothing this long is lost

// The board behind ser2net, the loader started on it with the sample file
// and no keyboard (it ends 1 s after the board falls quiet).
struct NetworkLoad {
    BoardProcess board;
    Ser2netProcess server;
    TempDir drive;
    std::string sent = dosText(sampleHexFile());
    std::unique_ptr<Process> loader;

    explicit NetworkLoad(Kind kind) : server(board.linePath(), kind)
    {
        drive.write("file.hex", sampleHexFile());
        loader = std::make_unique<Process>(
            std::vector<std::string>{programPath("hexsend-9600"), "--quiet-end", "1"},
            std::map<std::string, std::string>{{"COM1", server.address()}, {"DRIVE_D", drive.path()}}, -1, -1);
    }

    // Waits until the board has `count` bytes; false if the loader ended first.
    bool boardHas(size_t count)
    {
        long long end = monotonicUs() + 20000000;
        while (board.received().size() < count) {
            if (!loader->running() || monotonicUs() >= end)
                return false;
            usleep(2000);
        }
        return true;
    }

    std::string lineText(const std::string& what) const { return "COM1 (" + server.address() + "): " + what + "\n"; }
};

class PartitionTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        const std::string why = enterPrivateNetwork();
        if (!why.empty())
            GTEST_SKIP() << why;
    }
};

const char* kindName(Kind kind)
{
    return kind == Kind::raw ? "tcp" : "rfc2217";
}

// The gaps between the file's consecutive bytes at the board, in ms.
std::vector<double> gapsMs(const std::vector<Line::Byte>& bytes, size_t count)
{
    std::vector<double> gaps;
    for (size_t i = 1; i < count && i < bytes.size(); i++)
        gaps.push_back((bytes[i].atUs - bytes[i - 1].atUs) / 1000.0);
    return gaps;
}

// Healed within the bound: the load goes on where it stopped, whole, and
// the bytes after the stall reach the board paced as before it, never in a
// burst of what waited.
TEST_P(PartitionTest, APartitionThatHealsInTimeCostsAPauseOnly)
{
    NetworkLoad load(GetParam());
    ASSERT_TRUE(load.boardHas(100)) << load.loader->errors();
    {
        Partition partition(load.server.port());
        usleep(2000 * 1000);
    }
    int status = load.loader->wait(20000);
    std::vector<Line::Byte> bytes = load.board.received();
    EXPECT_EQ(status, 0) << load.loader->errors();
    EXPECT_EQ(load.loader->errors(), "");
    ASSERT_GE(bytes.size(), load.sent.size());
    EXPECT_EQ(textOf(bytes).substr(0, load.sent.size()), load.sent);

    std::vector<double> gaps = gapsMs(bytes, load.sent.size());
    size_t stall = std::max_element(gaps.begin(), gaps.end()) - gaps.begin();
    EXPECT_GE(gaps[stall], 1500.0) << "the partition fell on no byte";
    long short_ = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g < 5.0; });
    EXPECT_LE(short_, 3) << "bytes came in a burst";
    std::vector<double> after(gaps.begin() + stall + 1, gaps.end());
    std::sort(after.begin(), after.end());
    std::cout << "[ figure ] " << kindName(GetParam()) << ": stall " << gaps[stall] << " ms at byte " << stall + 1
              << ", smallest gaps after it (ms):";
    for (size_t i = 0; i < 3 && i < after.size(); i++)
        std::cout << " " << after[i];
    std::cout << "; gaps under 5 ms in the file: " << short_ << "\n";
}

// Outlasting the bound: the line is lost at the bound, said once, status 1.
TEST_P(PartitionTest, APartitionLongerThanTheBoundIsALostLine)
{
    NetworkLoad load(GetParam());
    ASSERT_TRUE(load.boardHas(100)) << load.loader->errors();
    Partition partition(load.server.port());
    long long startUs = monotonicUs();
    int status = load.loader->wait(15000);
    size_t got = load.board.received().size();
    long long tookUs = load.loader->endedUs() - startUs;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(load.loader->errors(), load.lineText("line lost: the server acknowledged nothing for 5 s"));
    EXPECT_LT(got, load.sent.size());
    EXPECT_GE(tookUs, boundUs - 100 * 1000);
    EXPECT_LT(tookUs, boundUs + 1000 * 1000);
    std::cout << "[ figure ] " << kindName(GetParam()) << ": status " << status << " " << tookUs / 1000
              << " ms after the partition began; the board had " << got << " of " << load.sent.size() << " bytes\n";
}

// Over the file's last bytes: status 0 only if the board has them all.
TEST_P(PartitionTest, APartitionOverTheLastBytesIsNoLoad)
{
    NetworkLoad load(GetParam());
    ASSERT_TRUE(load.boardHas(load.sent.size() - 2)) << load.loader->errors();
    Partition partition(load.server.port());
    int status = load.loader->wait(15000);
    size_t got = load.board.received().size();
    const std::string& errors = load.loader->errors();
    if (got >= load.sent.size()) {
        EXPECT_EQ(textOf(load.board.received()).substr(0, load.sent.size()), load.sent);
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(errors.rfind("COM1 (" + load.server.address() + "): ", 0), 0u) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not exactly one line: " << errors;
    }
    std::cout << "[ figure ] " << kindName(GetParam()) << ": status " << status << ", the board had " << got
              << " of " << load.sent.size() << " bytes at the loader's end; " << errors;
}

// A signal in a partition: the program still ends by it, but first waits
// (bounded) for the server to take what was written, so a partition that
// heals loses nothing, and one that does not is said in one line.
TEST_P(PartitionTest, ASignalInAPartitionWaitsForTheServerFirst)
{
    {
        SCOPED_TRACE("the partition heals");
        NetworkLoad load(GetParam());
        ASSERT_TRUE(load.boardHas(100)) << load.loader->errors();
        Partition partition(load.server.port());
        usleep(300 * 1000);
        load.loader->signal(SIGTERM);
        usleep(1700 * 1000);
        partition.heal();
        long long healedUs = monotonicUs();
        int status = load.loader->wait(10000);
        EXPECT_EQ(status, 128 + SIGTERM);
        EXPECT_EQ(load.loader->errors(), "");
        EXPECT_GT(load.loader->endedUs(), healedUs) << "it did not wait for the server";
        std::cout << "[ figure ] " << kindName(GetParam()) << ": SIGTERM in a 2 s partition, ended "
                  << (load.loader->endedUs() - healedUs) / 1000 << " ms after it healed\n";
    }
    SCOPED_TRACE("the partition lasts");
    NetworkLoad load(GetParam());
    ASSERT_TRUE(load.boardHas(100)) << load.loader->errors();
    Partition partition(load.server.port());
    long long startUs = monotonicUs();
    usleep(300 * 1000);
    load.loader->signal(SIGTERM);
    int status = load.loader->wait(10000);
    long long tookUs = load.loader->endedUs() - startUs;
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(load.loader->errors(),
        load.lineText("the server did not take the last 1 byte written; it may not have reached the line"));
    EXPECT_LT(tookUs, boundUs + 1000 * 1000);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, PartitionTest, ::testing::Values(Kind::raw, Kind::rfc2217),
    [](const ::testing::TestParamInfo<Kind>& param) { return std::string(kindName(param.param)); });

} // namespace
