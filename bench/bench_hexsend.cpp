// How close hexsend-9600 comes to its timing on Linux, over ptys: one
// transfer of a few KB, the CPU it uses while sending and while waiting,
// and how fast it answers the board's ":". The same paced transfer by
// ascii-xfr (minicom's ASCII upload) runs alongside for comparison.
//
//   bench_hexsend [--bytes N] [--rounds N] [--bin DIR]
#include <algorithm>
#include <map>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/command_line.h"
#include "bench/program_ends.h"
#include "bench/syscall_count.h"
#include "tests/harness/program.h"
#include "tests/harness/read_text.h"
#include "tests/harness/temp_dir.h"

using harness::monotonicUs;
using harness::Process;

namespace {

const double byteTargetMs = 10.0;

struct Options {
    size_t bytes = 2048;
    int rounds = 200;
    std::string bin;
    std::string self;
};

struct Figures {
    bool ran = false;
    std::string note;
    size_t lineBytes = 0;
    double perByteMs = 0;
    double cpuSending = -1;
    double cpuPromptWait = -1;
    double cpuTerminalWait = -1;
    double medianReplyMs = -1;
    double p99ReplyMs = -1;
    double worstReplyMs = -1;
    double syscallsPerByte = -1;
    std::string syscallMix; // the calls per byte by name
    std::string countedBy;
};

// Intel HEX records of 16 data bytes, LF line ends, about `bytes` long.
std::string hexFile(size_t bytes)
{
    std::string text;
    char record[64];
    for (unsigned address = 0; text.size() + 44 + 12 <= bytes; address += 16) {
        unsigned sum = 16 + (address >> 8) + (address & 0xFF);
        int n = snprintf(record, sizeof record, ":10%04X00", address);
        for (unsigned i = 0; i < 16; i++) {
            unsigned char b = (unsigned char)(address * 7 + i * 13);
            sum += b;
            n += snprintf(record + n, sizeof record - n, "%02X", b);
        }
        snprintf(record + n, sizeof record - n, "%02X\n", (256 - (sum & 0xFF)) & 0xFF);
        text += record;
    }
    return text + ":00000001FF\n";
}

// Time between the first and the last byte on the line, per gap.
double perByteMs(const ProgramEnds& end, size_t from)
{
    size_t count = end.received.size() - from;
    if (count < 2)
        return 0;
    return (end.received.back().atUs - end.received[from].atUs) / 1000.0 / (count - 1);
}

// CPU over wall time while `phase` runs.
template <class Phase>
double cpuShare(Process& child, Phase phase)
{
    double cpu = child.cpuSeconds();
    long long start = monotonicUs();
    phase();
    return (child.cpuSeconds() - cpu) / ((monotonicUs() - start) / 1e6);
}

const std::string reply = "/2000\r";

// From a ":" written to the first byte of the reply read back, `rounds` times.
bool measureReplies(ProgramEnds& end, int rounds, Figures& f)
{
    std::vector<double> latencies;
    for (int i = 0; i < rounds; i++) {
        size_t before = end.received.size();
        long long asked = monotonicUs();
        end.line.send(":");
        if (!end.pumpUntil([&] { return end.received.size() >= before + reply.size(); }, 2000))
            return false;
        if (end.receivedText(before) != reply)
            return false;
        latencies.push_back((end.received[before].atUs - asked) / 1000.0);
        end.pump(2);
    }
    std::sort(latencies.begin(), latencies.end());
    f.medianReplyMs = latencies[latencies.size() / 2];
    f.p99ReplyMs = latencies[latencies.size() * 99 / 100];
    f.worstReplyMs = latencies.back();
    return true;
}

Figures benchHexsend(const Options& o, const std::string& dir, const std::string& file)
{
    Figures f;
    std::string program = o.bin + "/hexsend-9600";
    if (access(program.c_str(), X_OK) != 0) {
        f.note = program + " not built";
        return f;
    }
    ProgramEnds end;
    Process child({program}, {{"COM1", end.line.path()}, {"DRIVE_D", dir}}, end.console.slave(),
        end.console.slave());
    auto fail = [&](const char* what) {
        f.note = what;
        return f;
    };

    if (!end.shows("Anzahl der Ports: 1"))
        return fail("hexsend did not start");
    end.pump(200);
    f.cpuPromptWait = cpuShare(child, [&] { end.pump(3000); });

    f.cpuSending = cpuShare(child, [&] {
        end.line.send("=");
        end.pumpUntil([&] { return end.received.size() >= file.size(); }, (int)file.size() * 30 + 5000);
    });
    if (end.receivedText() != file)
        return fail("the board did not get the file");
    f.lineBytes = file.size();
    f.perByteMs = perByteMs(end, 0);

    end.pump(300); // the terminal step starts 100 ms after the file
    f.cpuTerminalWait = cpuShare(child, [&] { end.pump(1000); });

    if (!measureReplies(end, o.rounds, f))
        return fail("no reply, or a wrong one, to ':'");

    end.console.send("q");
    if (child.wait(3000) != 0)
        return fail("hexsend did not end with status 0 on a key");
    f.ran = true;
    return f;
}

// The least a program can do for the same job: sleep in poll, show the byte
// on its terminal (standard error here), answer a ":" at once. What it shows
// is the ptys' and the machine's own latency.
void echoPeer()
{
    for (;;) {
        pollfd p = {0, POLLIN, 0};
        unsigned char byte;
        if (poll(&p, 1, -1) < 0 || read(0, &byte, 1) != 1)
            return;
        if (write(2, &byte, 1) != 1)
            return;
        if (byte == ':' && write(1, reply.data(), reply.size()) != (ssize_t)reply.size())
            return;
    }
}

Figures benchEchoPeer(const std::string& self, const Options& o)
{
    Figures f;
    ProgramEnds end;
    Process child({self, "--echo-peer"}, {}, end.line.slave(), end.line.slave(), errorsTo(end.console.slave()));
    end.pump(200);
    f.ran = measureReplies(end, o.rounds, f);
    if (!f.ran)
        f.note = "no reply";
    return f;
}

std::string mixOf(const std::map<std::string, long>& calls, size_t bytes)
{
    std::vector<std::pair<long, std::string>> sorted;
    for (auto& [name, count] : calls)
        sorted.push_back({count, name});
    std::sort(sorted.rbegin(), sorted.rend());
    std::string text;
    char part[64];
    for (auto& [count, name] : sorted) {
        if (count * 100 < (long)bytes) // under one call in a hundred bytes
            continue;
        snprintf(part, sizeof part, "%s%s %.2f", text.empty() ? "" : ", ", name.c_str(), (double)count / bytes);
        text += part;
    }
    return text;
}

// Calls per file byte from the first byte on the line to the last: what
// the transfer costs once under way, its start (opening and reading the
// file) left out.
void countWhileSending(ProgramEnds& end, Process& child, size_t bytes, Figures& f)
{
    if (!end.pumpUntil([&] { return !end.received.empty(); }, 5000))
        return;
    SyscallCount count(child.pid());
    size_t from = end.received.size();
    if (!count.counting())
        return;
    bool sent = end.pumpUntil([&] { return end.received.size() >= bytes; }, (int)bytes * 40 + 5000);
    size_t counted = end.received.size() - from;
    if (!count.stop() || !sent || counted == 0)
        return;
    f.syscallsPerByte = (double)count.total() / counted;
    f.syscallMix = mixOf(count.calls(), counted);
    f.countedBy = count.method();
}

// In a run of its own, in case the counting slows the program.
void countHexsendCalls(const Options& o, const std::string& dir, const std::string& file, Figures& f)
{
    ProgramEnds end;
    Process child({o.bin + "/hexsend-9600"}, {{"COM1", end.line.path()}, {"DRIVE_D", dir}}, end.console.slave(),
        end.console.slave());
    if (!end.shows("Anzahl der Ports: 1"))
        return;
    end.pump(200);
    end.line.send("=");
    countWhileSending(end, child, file.size(), f);
}

// ascii-xfr ends after the file: its last calls (closing, exit) count too.
void countAsciiXfrCalls(const std::string& program, const std::string& path, size_t lineBytes, Figures& f)
{
    ProgramEnds end;
    Process child({program, "-s", "-c", "10", path}, {}, end.console.slave(), end.line.slave(),
        errorsTo(end.console.slave()));
    countWhileSending(end, child, lineBytes, f);
}

// ascii-xfr writes to its standard output, which here is the line; it turns
// each LF into CR LF, so the line carries one byte more per line.
Figures benchAsciiXfr(const std::string& dir, const std::string& countedFile)
{
    Figures f;
    std::string program = findOnPath("ascii-xfr");
    if (program.empty()) {
        f.note = "ascii-xfr not installed (Debian package minicom)";
        return f;
    }
    ProgramEnds end;
    std::string path = dir + "/file.hex";
    long long start = monotonicUs();
    Process child({program, "-s", "-c", "10", path}, {}, end.console.slave(), end.line.slave(),
        errorsTo(end.console.slave()));
    // Read the line while it sends, then what is left once it has ended.
    while (child.running())
        end.pump(50);
    long long wall = monotonicUs() - start;
    end.pump(50);
    if (child.wait(0) != 0) {
        f.note = "ascii-xfr failed";
        return f;
    }
    f.ran = true;
    f.lineBytes = end.received.size();
    f.perByteMs = perByteMs(end, 0);
    f.cpuSending = child.cpuSeconds() / (wall / 1e6);
    std::string counted = harness::readText(countedFile);
    size_t lines = std::count(counted.begin(), counted.end(), '\n');
    countAsciiXfrCalls(program, countedFile, counted.size() + lines, f); // CR LF for each LF
    return f;
}

std::string cell(double value, const char* format, bool shown = true)
{
    if (!shown || value < 0)
        return "n/a";
    char text[32];
    snprintf(text, sizeof text, format, value);
    return text;
}

void row(const char* what, const std::string& a, const std::string& b, const std::string& c, const char* target)
{
    printf("%-44s %14s %20s %15s   %s\n", what, a.c_str(), b.c_str(), c.c_str(), target);
}

Options parse(int argc, char** argv)
{
    Options o;
    o.self = ownPath();
    o.bin = ownFolder();
    readOptions(argc, argv,
        {
            {"--bytes", [&](const char* v) { o.bytes = std::max<size_t>(100, strtoul(v, 0, 10)); }},
            {"--rounds", [&](const char* v) { o.rounds = std::max(1, atoi(v)); }},
            {"--bin", [&](const char* v) { o.bin = v; }},
            {"--echo-peer",
                [](const char*) {
                    echoPeer();
                    exit(0);
                },
                false},
        },
        "[--bytes N] [--rounds N] [--bin DIR]");
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    std::string file = hexFile(o.bytes);
    std::string counted = hexFile(512); // a short one, sent in a run of its own with its system calls counted
    Figures h, x, e;
    {
        harness::TempDir dir;
        dir.write("file.hex", file);
        h = benchHexsend(o, dir.path(), file);
        harness::TempDir small;
        small.write("file.hex", counted);
        countHexsendCalls(o, small.path(), counted, h);
        x = benchAsciiXfr(dir.path(), small.path() + "/file.hex");
        e = benchEchoPeer(o.self, o);
    }

    printf("bench_hexsend: a %zu-byte Intel HEX file over a pty, 9600 baud 8N1, %ld cores\n", file.size(),
        sysconf(_SC_NPROCESSORS_ONLN));
    printf("CPU figures are shares of one core (user + system over wall time).\n\n");
    row("", "hexsend-9600", "ascii-xfr -s -c 10", "bare pty echo", "target");
    row("bytes on the line", cell((double)h.lineBytes, "%.0f", h.ran), cell((double)x.lineBytes, "%.0f", x.ran),
        "n/a", "");
    row("time per byte / 10 ms", cell(h.perByteMs / byteTargetMs, "%.4f", h.ran),
        cell(x.perByteMs / byteTargetMs, "%.4f", x.ran), "n/a", "0.95 .. 1.05");
    row("CPU / wall, sending", cell(h.cpuSending * 100, "%.3f %%", h.ran), cell(x.cpuSending * 100, "%.3f %%", x.ran),
        "n/a", "< 2 %");
    row("syscalls per byte, sending", cell(h.syscallsPerByte, "%.3f"), cell(x.syscallsPerByte, "%.3f"), "n/a",
        "<= 3");
    row("CPU / wall, silent wait for the prompt (3 s)", cell(h.cpuPromptWait * 100, "%.3f %%", h.ran), "n/a", "n/a",
        "< 2 %");
    row("CPU / wall, silent terminal step (1 s)", cell(h.cpuTerminalWait * 100, "%.3f %%", h.ran), "n/a", "n/a",
        "< 2 %");
    char rounds[64];
    snprintf(rounds, sizeof rounds, "reply latency / 2 ms, median of %d", o.rounds);
    row(rounds, cell(h.medianReplyMs / 2, "%.4f", h.ran), "n/a", cell(e.medianReplyMs / 2, "%.4f", e.ran), "< 1");
    row("reply latency / 2 ms, 99th percentile", cell(h.p99ReplyMs / 2, "%.4f", h.ran), "n/a",
        cell(e.p99ReplyMs / 2, "%.4f", e.ran), "");
    row("reply latency / 2 ms, worst", cell(h.worstReplyMs / 2, "%.4f", h.ran), "n/a",
        cell(e.worstReplyMs / 2, "%.4f", e.ran), "");
    printf("\nreply latency in ms, hexsend-9600: median %s, 99th percentile %s, worst %s\n",
        cell(h.medianReplyMs, "%.3f", h.ran).c_str(), cell(h.p99ReplyMs, "%.3f", h.ran).c_str(),
        cell(h.worstReplyMs, "%.3f", h.ran).c_str());
    printf("reply latency in ms, bare pty echo: median %s, 99th percentile %s, worst %s\n",
        cell(e.medianReplyMs, "%.3f", e.ran).c_str(), cell(e.p99ReplyMs, "%.3f", e.ran).c_str(),
        cell(e.worstReplyMs, "%.3f", e.ran).c_str());
    printf("(bare pty echo: a peer that sleeps in poll, shows each byte on its terminal and answers a ':'\n"
           " at once, so its latency is the ptys' and the machine's own)\n");
    printf("syscalls per byte on the line by name (a %zu-byte file, from its first byte on the line to its\n"
           "last, counted by %s), hexsend-9600: %s\n", counted.size(),
        h.countedBy.empty() ? "nothing: neither tracefs nor strace" : h.countedBy.c_str(),
        h.syscallMix.empty() ? "n/a" : h.syscallMix.c_str());
    printf("  ascii-xfr: %s\n", x.syscallMix.empty() ? "n/a" : x.syscallMix.c_str());
    if (!h.note.empty())
        printf("hexsend-9600: %s\n", h.note.c_str());
    if (!x.note.empty())
        printf("ascii-xfr: %s\n", x.note.c_str());
    else
        printf("ascii-xfr sends each LF as CR LF, hence its extra bytes on the line; it has no prompt or reply.\n");
    return h.ran ? 0 : 1;
}
