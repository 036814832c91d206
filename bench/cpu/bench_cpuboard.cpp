// What the board with a real CPU costs, how well it keeps the board's time,
// and how fast it takes a file.
//
//   bench_cpuboard [--runs N]
//
// (SERIALLINK_PROGRAM_DIR=DIR runs the cpuboard found there instead, e.g.
// an earlier build's, for a figure before and after.)
//
// 0. The monitor waiting for a byte: the processor time of cpuboard and of
//    its simulator over 3 s, and from a CR to the first byte of its answer.
//    The blink sample running: the CPU's seconds (timer 0, a '*' each) against
//    the wall clock's, and what cpuboard and the simulator take for it.
// 1. hexsend-9600 loads the sample program onto cpuboard and onto boardsim:
//    the time per byte against the loader's 10 ms, and the processor time
//    of the simulator and of cpuboard itself against the wall clock.
// 2. Without flow control, the far end writes the sample at shorter and
//    shorter gaps: how short a gap the monitor still takes without a bad
//    record, against a 9600-baud line's byte time.
#include <algorithm>
#include <memory>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/command_line.h"
#include "tests/cpu/cpu_board.h"
#include "tests/harness/board_process.h"
#include "tests/harness/console.h"
#include "tests/harness/dos_text.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/program.h"
#include "tests/harness/temp_dir.h"

using namespace harness;

namespace {

// 10 bits of a byte at 9600 baud, in microseconds.
constexpr double lineByteUs = 10 * 1e6 / 9600;

struct LoadFigures {
    double perByteMs = 0; // from the loader's start to the summary, per byte sent
    double simulatorShare = 0;
    double boardShare = 0;
    bool ok = false;
};

LoadFigures loadWithLoader(const std::string& file, bool cpu)
{
    LoadFigures f;
    std::unique_ptr<CpuBoard> cpuBoard;
    std::unique_ptr<BoardProcess> simBoard;
    std::string line;
    if (cpu) {
        cpuBoard = std::make_unique<CpuBoard>();
        line = cpuBoard->linePath();
    } else {
        simBoard = std::make_unique<BoardProcess>(std::vector<std::string>{"--quiet"});
        line = simBoard->linePath();
    }
    TempDir drive;
    drive.write("file.hex", file);
    Console console;
    pid_t board = cpu ? cpuBoard->process().pid() : -1;
    double boardCpu0 = cpu ? cpuSeconds(board) : 0;
    long long start = monotonicUs();
    Process run("hexsend-9600", console, {{"COM1", line}, {"DRIVE_D", drive.path()}});
    // Once the loader has started, the simulator it runs against is the last one.
    pid_t simulator = -1;
    double simulatorCpu0 = 0;
    if (cpu && cpuBoard->waitForReport("reset (simulator pid")) {
        simulator = cpuBoard->simulators().back();
        simulatorCpu0 = cpuSeconds(simulator);
    }
    f.ok = console.waitFor(" errors\r\n:", 60000);
    long long took = monotonicUs() - start;
    f.perByteMs = took / 1000.0 / double(dosText(file).size());
    if (cpu) {
        f.boardShare = (cpuSeconds(board) - boardCpu0) / (took / 1e6);
        if (simulator > 0)
            f.simulatorShare = (cpuSeconds(simulator) - simulatorCpu0) / (took / 1e6);
    }
    f.ok = f.ok && console.output().find(" 0 errors") != std::string::npos;
    console.type(" ");
    run.wait();
    return f;
}

// The sample written at `gapUs` between bytes, without flow control: true
// when it loaded with no bad record.
bool loadsAtGap(const std::string& sent, long gapUs)
{
    CpuBoard board({"--no-flow-control", "--quiet"});
    PcEnd line(board.linePath());
    if (!line.waitFor(monitorGreeting))
        return false;
    size_t from = line.received().size();
    long long next = monotonicUs();
    for (char c : sent) {
        while (monotonicUs() < next)
            ;
        line.send(std::string(1, c));
        next += gapUs;
    }
    if (!line.waitFor(" errors\r\n:", 5000, from))
        return false;
    return line.received().find(" 0 errors", from) != std::string::npos
        && line.received().find("bad record", from) == std::string::npos;
}

struct Share {
    double board = 0;
    double simulator = 0;
};

// What the board and its last simulator take of one core over `seconds`.
Share shareOver(CpuBoard& board, double seconds)
{
    pid_t simulator = board.simulators().empty() ? -1 : board.simulators().back();
    double board0 = cpuSeconds(board.process().pid()), simulator0 = cpuSeconds(simulator);
    long long start = monotonicUs();
    usleep(useconds_t(seconds * 1e6));
    double wall = (monotonicUs() - start) / 1e6;
    return {(cpuSeconds(board.process().pid()) - board0) / wall, (cpuSeconds(simulator) - simulator0) / wall};
}

void waitingBoard()
{
    CpuBoard board; // not quiet: its report names the simulator
    PcEnd line(board.linePath());
    if (!line.waitFor(monitorGreeting)) {
        printf("waiting board: no banner\n");
        return;
    }
    usleep(300000); // the reset after the set-up
    Share share = shareOver(board, 3);
    printf("monitor waiting for a byte, 3 s: cpuboard %.4f, simulator %.4f, together %.4f of a core\n", share.board,
        share.simulator, share.board + share.simulator);
    std::vector<double> replies;
    for (int i = 0; i < 10; ++i) {
        usleep(200000);
        size_t from = line.received().size();
        long long sent = monotonicUs();
        line.send("\r");
        if (!line.waitFor("\r", 2000, from))
            break;
        replies.push_back((monotonicUs() - sent) / 1000.0);
        line.waitFor(monitorGreeting, 2000, from);
    }
    std::sort(replies.begin(), replies.end());
    if (!replies.empty())
        printf("CR to the first byte of the answer, %zu times: median %.2f ms, longest %.2f ms\n", replies.size(),
            replies[replies.size() / 2], replies.back());
}

void runningBlink(int seconds)
{
    CpuBoard board;
    PcEnd line(board.linePath());
    if (!loadAndRun(line, blinkSample())) {
        printf("blink sample: did not run\n");
        return;
    }
    size_t from = line.received().size();
    std::vector<long long> marks;
    long long cpu0 = 0;
    if (board.simulators().empty())
        return;
    pid_t simulator = board.simulators().back();
    double board0 = 0, simulator0 = 0;
    for (int n = 1; n <= seconds + 1; ++n) {
        if (!line.waitFor(std::string(size_t(n), '*'), 3000, from))
            break;
        marks.push_back(monotonicUs());
        if (n == 1) {
            board0 = cpuSeconds(board.process().pid());
            simulator0 = cpuSeconds(simulator);
            cpu0 = marks.back();
        }
    }
    if (marks.size() < 2) {
        printf("blink sample: no marks\n");
        return;
    }
    double wall = (marks.back() - cpu0) / 1e6;
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < marks.size(); ++i) {
        double apart = (marks[i] - marks[i - 1]) / 1e6;
        shortest = std::min(shortest, apart);
        longest = std::max(longest, apart);
    }
    printf("blink sample, %zu of its seconds: wall time %.4f s, simulated/wall %.4f (each second %.3f to %.3f s)\n",
        marks.size() - 1, wall, double(marks.size() - 1) / wall, shortest, longest);
    printf("  running: cpuboard %.4f, simulator %.4f of a core\n", (cpuSeconds(board.process().pid()) - board0) / wall,
        (cpuSeconds(simulator) - simulator0) / wall);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    readOptions(argc, argv, {{"--runs", [&](const char* v) { runs = atoi(v); }}}, "[--runs N]");
    const std::string file = sampleProgram();
    if (file.empty()) {
        fprintf(stderr, "bench_cpuboard: the sample program is not built\n");
        return 1;
    }
    const std::string sent = dosText(file);
    printf("sample: %zu bytes as sent, %zu data bytes in %zu records\n\n", sent.size(), countsOf(file).bytes,
        countsOf(file).records);

    waitingBoard();
    runningBlink(6);
    printf("\n");

    printf("hexsend-9600 loading the sample, %d runs each\n", runs);
    printf("%-10s %-24s %-22s %-22s\n", "board", "time per byte / 10 ms", "simulator CPU / wall", "cpuboard CPU / wall");
    for (bool cpu : {true, false}) {
        for (int i = 0; i < runs; ++i) {
            LoadFigures f = loadWithLoader(file, cpu);
            if (cpu)
                printf("%-10s %-24.4f %-22.3f %-22.4f%s\n", "cpuboard", f.perByteMs / 10, f.simulatorShare,
                    f.boardShare, f.ok ? "" : "  (load failed)");
            else
                printf("%-10s %-24.4f %-22s %-22s%s\n", "boardsim", f.perByteMs / 10, "", "", f.ok ? "" : "  (load failed)");
            fflush(stdout);
        }
    }

    printf("\nno flow control: the sample written byte by byte, gap / 9600-baud byte time (%.0f us)\n", lineByteUs);
    for (long gapUs : {3000L, 2000L, 1500L, 1250L, 1000L}) {
        int good = 0;
        for (int i = 0; i < runs; ++i)
            good += loadsAtGap(sent, gapUs) ? 1 : 0;
        printf("gap %5ld us  ratio %.2f  loaded without a bad record: %d of %d\n", gapUs, gapUs / lineByteUs, good, runs);
        fflush(stdout);
    }
    return 0;
}
