// What each program costs while it waits for something that does not come,
// and how long panelctl's pause between the instruction prefix and the
// instruction is.
//
//   bench_waits [--seconds N] [--pauses N] [--bin DIR]
//
// Wake-ups are the context switches the kernel counts for the process
// (/proc/<pid>/status): a program asleep in one wait adds none.
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <termios.h>
#include <thread>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/command_line.h"
#include "bench/program_ends.h"
#include "bench/syscall_count.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/program.h"
#include "tests/harness/temp_dir.h"

using harness::monotonicUs;
using harness::Process;

namespace {

struct Options {
    int seconds = 3;
    int pauses = 30;
    std::string bin;
};

// How the case sets COM1.
enum class Com1 { line, empty, missingPath, unset };

struct WaitCase {
    const char* what;
    const char* program;
    Com1 com1;
    std::function<bool(ProgramEnds&)> reach; // brings the program to the wait
};

// Once the terminal shows `first`, the key, then until it shows `next`.
bool afterKey(ProgramEnds& end, const char* first, const char* key, const char* next)
{
    if (!end.shows(first))
        return false;
    end.console.send(key);
    return end.shows(next);
}

bool lineSetUp(ProgramEnds& end)
{
    return end.pumpUntil(
        [&] {
            termios tio;
            return tcgetattr(end.line.slave(), &tio) == 0 && cfgetospeed(&tio) == B9600;
        },
        5000);
}

const WaitCase cases[] = {
    // A byte sent before the line is set up would be dropped with what came
    // before the set-up: the loader's cases start once it has set 9600 baud.
    {"hexsend-9600: the board's prompt, silent line", "hexsend-9600", Com1::line,
        lineSetUp},
    {"hexsend-9600: terminal step, silent line", "hexsend-9600", Com1::line,
        [](ProgramEnds& e) {
            if (!lineSetUp(e))
                return false;
            e.line.send("=");
            return e.pumpUntil([&] { return e.received.size() >= 3; }, 3000);
        }},
    {"hexsend-9600: the prompt, COM1 empty", "hexsend-9600", Com1::empty,
        [](ProgramEnds& e) { return e.shows("Anzahl der Ports: 0"); }},
    {"hexsend-9600: the prompt, COM1 a missing path", "hexsend-9600", Com1::missingPath,
        [](ProgramEnds& e) { return e.shows("Anzahl der Ports: 0"); }},
    {"hexsend-9600: the prompt, COM1 unset, no UART", "hexsend-9600", Com1::unset,
        [](ProgramEnds& e) { return e.shows("Anzahl der Ports: 0"); }},
    {"panelctl: its menu", "panelctl", Com1::line, [](ProgramEnds& e) { return e.shows("your choice: "); }},
    {"panelctl: text entry", "panelctl", Com1::line,
        [](ProgramEnds& e) { return afterKey(e, "your choice: ", "e", "ESC for abort"); }},
    {"linkprobe: the speed question", "linkprobe", Com1::line,
        [](ProgramEnds& e) { return e.shows("'c' -> 9600"); }},
    {"linkprobe: 'x' or 'y'", "linkprobe", Com1::line,
        [](ProgramEnds& e) { return afterKey(e, "'c' -> 9600", "c", "'y' for prompt"); }},
};

std::vector<std::string> commandFor(const Options& o, const char* program, Com1 com1)
{
    std::vector<std::string> command{o.bin + "/" + program};
    if (com1 == Com1::unset)
        command.insert(command.begin(), {"/usr/bin/env", "-u", "COM1"});
    return command;
}

std::string com1Value(const ProgramEnds& end, Com1 com1)
{
    switch (com1) {
    case Com1::line: return end.line.path();
    case Com1::missingPath: return "/nonexistent/serial-line";
    default: return "";
    }
}

struct WaitFigures {
    bool ran = false;
    double wakeUpsPerSecond = 0;
    double cpuPercent = 0;
};

WaitFigures measureWait(const Options& o, const WaitCase& c, const std::string& drive)
{
    WaitFigures f;
    ProgramEnds end;
    Process child(commandFor(o, c.program, c.com1), {{"COM1", com1Value(end, c.com1)}, {"DRIVE_D", drive}},
        end.console.slave(), end.console.slave(), errorsTo(end.console.slave()));
    if (!c.reach(end))
        return f;
    end.pump(300); // whatever was under way is over
    long switches = harness::contextSwitches(child.pid());
    double cpu = child.cpuSeconds();
    long long start = monotonicUs();
    end.pump(o.seconds * 1000);
    double wall = (monotonicUs() - start) / 1e6;
    f.wakeUpsPerSecond = (harness::contextSwitches(child.pid()) - switches) / wall;
    f.cpuPercent = 100 * (child.cpuSeconds() - cpu) / wall;
    f.ran = child.running();
    return f;
}

// No port and no keyboard: the loader must end by itself, with the word.
std::string endWithoutPortOrKeyboard(const Options& o, const std::string& drive)
{
    ProgramEnds end;
    long long start = monotonicUs();
    Process child(commandFor(o, "hexsend-9600", Com1::empty), {{"DRIVE_D", drive}}, -1, end.console.slave());
    int status = child.wait(5000);
    char text[160];
    bool word = child.errors().find("keyboard input ended") != std::string::npos;
    if (status < 0)
        snprintf(text, sizeof text, "still running after 5 s (killed)");
    else
        snprintf(text, sizeof text, "ended after %.0f ms, status %d, %s", (child.endedUs() - start) / 1000.0, status,
            word ? "\"keyboard input ended\"" : "without the word");
    return text;
}

struct PauseFigures {
    std::vector<double> gapsMs;    // as the line's far end sees the bytes arrive
    std::vector<double> ownGapsMs; // between panelctl's own two writes
};

double median(const std::vector<double>& sorted)
{
    return sorted.empty() ? -1 : sorted[sorted.size() / 2];
}

// Menu entry 'c' sends the prefix 0xFE, pauses, then the instruction. The
// line's far end is read by a thread of its own that does nothing else (at
// real-time priority where the system allows it), so that the times are
// the bytes' arrivals rather than this program's own delays.
PauseFigures measurePause(const Options& o)
{
    PauseFigures f;
    harness::Pty line, console;
    line.makeRaw();
    Process child({o.bin + "/panelctl"}, {{"COM1", line.path()}}, console.slave(), console.slave(),
        errorsTo(console.slave()));

    std::mutex lock;
    std::vector<harness::Line::Byte> arrived;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        sched_param priority = {};
        priority.sched_priority = 10;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        while (!done) {
            pollfd p = {line.master(), POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            unsigned char buffer[64];
            ssize_t n = read(line.master(), buffer, sizeof buffer);
            long long at = monotonicUs();
            std::lock_guard<std::mutex> hold(lock);
            for (ssize_t i = 0; i < n; i++)
                arrived.push_back({buffer[i], at});
        }
    });
    auto count = [&] {
        std::lock_guard<std::mutex> hold(lock);
        return arrived.size();
    };
    std::string screen;
    auto showsMenu = [&](size_t from) {
        long long end = monotonicUs() + 5000 * 1000LL;
        while (screen.find("your choice: ", from) == std::string::npos && monotonicUs() < end)
            harness::readAvailable(console.master(), screen, 20);
        return screen.find("your choice: ", from) != std::string::npos;
    };
    std::unique_ptr<WriteTimes> writes;
    if (showsMenu(0)) {
        writes = std::make_unique<WriteTimes>(child.pid(), descriptorOf(child.pid(), line.path()));
        for (int i = 0; i < o.pauses; i++) {
            size_t before = count();
            size_t shown = screen.size();
            console.send("c");
            if (!showsMenu(shown))
                break;
            long long end = monotonicUs() + 1000 * 1000LL;
            while (count() < before + 2 && monotonicUs() < end)
                usleep(1000);
            std::lock_guard<std::mutex> hold(lock);
            if (arrived.size() >= before + 2 && arrived[before].value == 0xFE)
                f.gapsMs.push_back((arrived[before + 1].atUs - arrived[before].atUs) / 1000.0);
        }
    }
    if (writes) {
        std::vector<double> times = writes->stop();
        for (size_t i = 0; i + 1 < times.size(); i += 2)
            f.ownGapsMs.push_back((times[i + 1] - times[i]) / 1000.0);
    }
    console.send("x");
    child.wait(3000);
    done = true;
    reader.join();
    std::sort(f.gapsMs.begin(), f.gapsMs.end());
    std::sort(f.ownGapsMs.begin(), f.ownGapsMs.end());
    return f;
}

Options parse(int argc, char** argv)
{
    Options o;
    o.bin = ownFolder();
    readOptions(argc, argv,
        {
            {"--seconds", [&](const char* v) { o.seconds = std::max(1, atoi(v)); }},
            {"--pauses", [&](const char* v) { o.pauses = std::max(1, atoi(v)); }},
            {"--bin", [&](const char* v) { o.bin = v; }},
        },
        "[--seconds N] [--pauses N] [--bin DIR]");
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    harness::TempDir drive;
    drive.write("file.hex", ":hi\n");

    printf("bench_waits: each program waiting for what does not come, %d s each, %ld cores\n", o.seconds,
        sysconf(_SC_NPROCESSORS_ONLN));
    printf("wake-ups: context switches of the process per second; CPU: share of one core.\n\n");
    printf("%-48s %12s %10s   %s\n", "silent wait", "wake-ups/s", "CPU", "target");
    bool allRan = true;
    for (const WaitCase& c : cases) {
        WaitFigures f = measureWait(o, c, drive.path());
        allRan = allRan && f.ran;
        if (!f.ran) {
            printf("%-48s %12s %10s   0, 0.0 %%\n", c.what, "n/a", "n/a");
            continue;
        }
        printf("%-48s %12.1f %8.1f %%   0, 0.0 %%\n", c.what, f.wakeUpsPerSecond, f.cpuPercent);
    }
    printf("\nhexsend-9600, COM1 empty, keyboard at its end: %s\n", endWithoutPortOrKeyboard(o, drive.path()).c_str());

    PauseFigures p = measurePause(o);
    if (p.gapsMs.empty()) {
        printf("\npanelctl's pause: not measured\n");
        return 1;
    }
    printf("\npanelctl's pause from 0xFE to the instruction, %zu times, as the line's far end sees it:\n",
        p.gapsMs.size());
    printf("  median %.3f ms, shortest %.3f ms, longest %.3f ms (target: median under 100.1, never below 100)\n",
        median(p.gapsMs), p.gapsMs.front(), p.gapsMs.back());
    if (p.ownGapsMs.empty())
        printf("between panelctl's own writes: not measured (needs root and tracefs)\n");
    else
        printf("between panelctl's own writes (the kernel's tracer), %zu times:\n"
               "  median %.3f ms, shortest %.3f ms, longest %.3f ms\n",
            p.ownGapsMs.size(), median(p.ownGapsMs), p.ownGapsMs.front(), p.ownGapsMs.back());
    return allRan ? 0 : 1;
}
