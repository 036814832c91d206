// How much each program costs to start, from its exec to two end points:
// its port report ("Anzahl der Ports: ..." on the terminal: the write that
// completes it done, the program held there by a tracer), and later, asleep
// in its first wait (COM1 a pty whose far end never answers). Against
// picocom --help and a C hello, which run to their end, and so does
// hexsend-9600 --help, which shows what loading the program costs; for the
// first end point they run under the same seccomp filter as ours. All take
// turns, round after round, both end points in each round, so that a change
// in the machine's speed meets them alike; a ratio is taken within a round.
//
//   bench_start_up [--runs N] [--bin DIR] [--also NAME=DIR]...
//
// --also adds the same programs of another build (the tree before a change)
// to the rounds. Besides the time: page faults, and in one more run each,
// the system calls (the kernel's tracer, or strace) and the dynamic
// loader's relocations (LD_DEBUG=statistics).
#include <algorithm>
#include <map>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/command_line.h"
#include "bench/start_up_run.h"
#include "bench/syscall_count.h"
#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"
#include "tests/harness/temp_dir.h"

extern char** environ;

namespace {

const char* const programs[] = {"hexsend-9600", "panelctl", "linkprobe"};
const char* const portReport = "Anzahl der Ports: ";
const int warmUpRounds = 5;

struct Options {
    int runs = 500;
    std::string bin;
    std::vector<std::pair<std::string, std::string>> also; // name, folder
};

// The two end points, in the order they are shown.
const StartUpEnd ends[] = {StartUpEnd::report, StartUpEnd::firstWait};

struct Series {
    std::vector<double> cpuUs;
    std::vector<long> faults;
};

struct Contender {
    Contender(std::string l, std::vector<std::string> c, bool r) : label(std::move(l)), command(std::move(c)), toReport(r) {}
    std::string label;
    std::vector<std::string> command;
    bool toReport; // one of ours: up to its port report; a peer: to its end
    Series series[2]; // by `ends`
    long calls = -1;
    std::map<std::string, long> callsByName;
    long relocations = -1;
};

// The bench's own environment with COM1..COM4 and DRIVE_D set as `run`
// needs them, for every contender alike.
std::vector<std::string> environmentFor(const harness::Pty& line, const std::string& drive)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name != "COM1" && name != "COM2" && name != "COM3" && name != "COM4" && name != "DRIVE_D" &&
            name.rfind("LD_DEBUG", 0) != 0)
            env.push_back(entry);
    }
    env.insert(env.end(), {"COM1=" + line.path(), "COM2=", "COM3=", "COM4=", "DRIVE_D=" + drive});
    return env;
}

// One start on a new console and a new line, to `end` (ours; a peer runs to
// its end, under the tracer's filter for the report).
StartUpFigures startOnce(const Contender& c, const std::string& drive, StartUpEnd end,
    const std::vector<std::string>& extraEnv = {}, const std::function<void(pid_t)>& beforeExec = nullptr)
{
    harness::Pty console, line;
    line.makeRaw();
    StartUpRun run;
    run.command = c.command;
    run.env = environmentFor(line, drive);
    run.env.insert(run.env.end(), extraEnv.begin(), extraEnv.end());
    run.terminal = console.slave();
    run.terminalReader = console.master();
    if (c.toReport)
        run.until = portReport;
    run.end = c.toReport || end == StartUpEnd::report ? end : StartUpEnd::ownEnd;
    return runStartUp(run, beforeExec);
}

void countCalls(Contender& c, const std::string& drive)
{
    std::unique_ptr<SyscallCount> count;
    StartUpFigures f = startOnce(
        c, drive, StartUpEnd::firstWait, {}, [&](pid_t pid) { count = std::make_unique<SyscallCount>(pid); });
    if (f.ran && count && count->counting() && count->stop()) {
        c.calls = count->total();
        c.callsByName = count->calls();
    }
}

// The dynamic loader's own count ("number of relocations"), from its
// statistics in a file of its own.
void countRelocations(Contender& c, const std::string& drive)
{
    harness::TempDir out;
    pid_t started = -1;
    StartUpFigures f = startOnce(c, drive, StartUpEnd::firstWait,
        {"LD_DEBUG=statistics", "LD_DEBUG_OUTPUT=" + out.file("ld")}, [&](pid_t pid) { started = pid; });
    if (!f.ran)
        return;
    std::string stats = harness::readText(out.file("ld." + std::to_string(started)));
    const char* key = "number of relocations: ";
    size_t at = stats.find(key);
    c.relocations = at == std::string::npos ? 0 : strtol(stats.c_str() + at + strlen(key), 0, 10);
}

template <typename T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T(-1) : v[v.size() / 2];
}

template <typename T> T quantile(std::vector<T> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T(-1) : v[size_t(q * (v.size() - 1))];
}

// The median of the ratios a/b taken within each round.
double pairedRatio(const Series& a, const Series& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.cpuUs.size() && i < b.cpuUs.size(); i++)
        if (b.cpuUs[i] > 0)
            ratios.push_back(a.cpuUs[i] / b.cpuUs[i]);
    return median(ratios);
}

std::string figure(long value)
{
    return value < 0 ? "n/a" : std::to_string(value);
}

// "rt_sigaction 55, mmap 22, ...": the most frequent first.
std::string callMix(const Contender& c)
{
    std::vector<std::pair<long, std::string>> byCount;
    for (auto& [name, n] : c.callsByName)
        byCount.push_back({-n, name});
    std::sort(byCount.begin(), byCount.end());
    std::string text;
    for (auto& [n, name] : byCount)
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(-n);
    return text;
}

Options parse(int argc, char** argv)
{
    Options o;
    o.bin = ownFolder();
    readOptions(argc, argv,
        {
            {"--runs", [&](const char* v) { o.runs = std::max(1, atoi(v)); }},
            {"--bin", [&](const char* v) { o.bin = v; }},
            {"--also",
                [&](const char* v) {
                    std::string pair = v;
                    size_t eq = pair.find('=');
                    if (eq == std::string::npos || eq == 0) {
                        fprintf(stderr, "--also takes NAME=DIR\n");
                        exit(2);
                    }
                    o.also.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
                }},
        },
        "[--runs N] [--bin DIR] [--also NAME=DIR]...");
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    harness::TempDir drive;
    drive.write("file.hex", ":00000001FF\n");

    std::vector<Contender> contenders;
    std::vector<std::pair<std::string, std::string>> builds = {{"", o.bin}};
    builds.insert(builds.end(), o.also.begin(), o.also.end());
    for (auto& [name, dir] : builds)
        for (const char* program : programs)
            contenders.emplace_back(name.empty() ? program : std::string(program) + " (" + name + ")",
                std::vector<std::string>{dir + "/" + program}, true);
    // The same start with nothing of the program's own work: what loading it costs.
    contenders.emplace_back("hexsend-9600 --help", std::vector<std::string>{o.bin + "/hexsend-9600", "--help"}, false);
    size_t picocom = contenders.size();
    std::string picocomPath = findOnPath("picocom");
    if (picocomPath.empty()) {
        fprintf(stderr, "bench_start_up: picocom is not installed (apt-get install picocom)\n");
        return 1;
    }
    contenders.emplace_back("picocom --help", std::vector<std::string>{picocomPath, "--help"}, false);
    size_t hello = contenders.size();
    contenders.emplace_back("C hello", std::vector<std::string>{ownFolder() + "/start_up_hello"}, false);

    printf("bench_start_up: %d runs each, all in turn, both end points; %ld cores\n", o.runs,
        sysconf(_SC_NPROCESSORS_ONLN));
    printf("ours from exec to the port report, and to asleep in the first wait (COM1 a silent pty);\n"
           "hexsend-9600 --help, picocom --help and a C hello from exec to their end.\n"
           "task-clock: user + system time (wait4), less what the fork used before the exec;\n"
           "ratios: the median of the ratios within each round.\n\n");
    fflush(stdout);

    bool allRan = true;
    for (int round = -warmUpRounds; round < o.runs; round++) {
        // Each round in another order: no one always runs after the same other.
        for (size_t k = 0; k < 2 * contenders.size(); k++) {
            size_t turn = (k + size_t(round + warmUpRounds)) % (2 * contenders.size());
            Contender& c = contenders[turn / 2];
            int e = int(turn % 2);
            StartUpFigures f = startOnce(c, drive.path(), ends[e]);
            if (!f.ran) {
                allRan = false;
                fprintf(stderr, "%s: did not reach its %s\n", c.label.c_str(),
                    !c.toReport ? "end" : e == 0 ? "port report" : "first wait");
                continue;
            }
            if (round >= 0) {
                c.series[e].cpuUs.push_back(f.cpuUs);
                c.series[e].faults.push_back(f.faults);
            }
        }
    }
    for (Contender& c : contenders) {
        countCalls(c, drive.path());
        countRelocations(c, drive.path());
    }

    const char* titles[] = {
        "to the port report (the write that completes it done; the peers under the same seccomp filter):",
        "to the first wait:",
    };
    for (int e = 0; e < 2; e++) {
        printf("%s\n%-28s %10s %17s %10s %10s %7s %6s %11s\n", titles[e], "", "task-clock", "quartiles", "/ picocom",
            "/ C hello", "faults", e == 1 ? "calls" : "", e == 1 ? "relocations" : "");
        for (const Contender& c : contenders) {
            const Series& s = c.series[e];
            printf("%-28s %7.3f ms %7.3f .. %5.3f %10.2f %10.2f %7ld %6s %11s\n", c.label.c_str(),
                median(s.cpuUs) / 1000, quantile(s.cpuUs, 0.25) / 1000, quantile(s.cpuUs, 0.75) / 1000,
                pairedRatio(s, contenders[picocom].series[e]), pairedRatio(s, contenders[hello].series[e]),
                median(s.faults), e == 1 ? figure(c.calls).c_str() : "", e == 1 ? figure(c.relocations).c_str() : "");
        }
        printf("\n");
    }
    printf("system calls by name, to the first wait (one run each):\n");
    for (const Contender& c : contenders)
        printf("  %s: %s\n", c.label.c_str(), c.callsByName.empty() ? "not counted" : callMix(c).c_str());
    return allRan ? 0 : 1;
}
