// What the board with a real CPU costs and how fast it takes a file.
//
//   bench_cpuboard [--runs N]
//
// 1. hexsend-9600 loads the sample program onto cpuboard and onto boardsim:
//    the time per byte against the loader's 10 ms, and the processor time
//    of the simulator and of cpuboard itself against the wall clock.
// 2. Without flow control, the far end writes the sample at shorter and
//    shorter gaps: how short a gap the monitor still takes without a bad
//    record, against a 9600-baud line's byte time.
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
