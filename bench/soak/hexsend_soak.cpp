// A minute of the board streaming random bytes (every value) at 9600 baud
// while hexsend-9600 is in its terminal step: is every byte shown, in order,
// every ':' answered once, and do processor time and memory stay flat?
#include <algorithm>
#include <errno.h>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <time.h>
#include <unistd.h>

#include "bench/soak/proc_sample.h"
#include "bench/soak/soak_loader.h"

using harness::monotonicUs;

namespace {

const double bitsPerByte = 10; // 8N1
const double baud = 9600;
const std::string reply = "/2000\r";

// What the loader has shown so far (into its console's output) and sent on
// the line (into `replies`).
void drain(SoakLoader& loader, std::string& replies)
{
    loader.console.settle(0);
    harness::readAvailable(loader.line.master(), replies, 0);
}

void sleepUntilUs(long long atUs)
{
    timespec t = {(time_t)(atUs / 1000000), (long)(atUs % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, 0) == EINTR) {
    }
}

// True when `part` is `whole` with some bytes left out, in order.
bool isSubsequence(const std::string& part, const std::string& whole)
{
    size_t i = 0;
    for (char c : whole)
        if (i < part.size() && part[i] == c)
            i++;
    return i == part.size();
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? atoi(argv[1]) : 60;
    const long count = (long)(seconds * baud / bitsPerByte);
    const double byteUs = 1e6 * bitsPerByte / baud;

    SoakLoader loader;
    const std::string& screen = loader.console.output();
    std::string replies;
    if (!loader.console.waitFor("Anzahl der Ports: 1\n\n\n", 5000)) {
        fprintf(stderr, "the loader did not start: %s\n", loader.errors().c_str());
        return 1;
    }
    if (write(loader.line.master(), "=", 1) != 1)
        return 1;
    if (!loader.console.waitFor("=\n", 5000))
        return 1;
    usleep(300 * 1000); // the empty file, then 100 ms into the terminal step
    drain(loader, replies);
    const size_t before = screen.size();

    ProcSample idleFrom = sampleProcess(loader.pid());
    usleep(2 * 1000 * 1000);
    ProcSample start = sampleProcess(loader.pid());

    std::mt19937 random(2024);
    std::string stream, expected;
    long shownSoFarTarget = 0;
    long long maxBacklog = 0, heldBack = 0;
    ProcSample firstWindow = start, lastWindowFrom = start;
    const long long t0 = monotonicUs();
    for (long i = 0; i < count; i++) {
        long long due = t0 + (long long)(i * byteUs);
        sleepUntilUs(due);
        unsigned char byte = (unsigned char)(random() & 0xFF);
        while (write(loader.line.master(), &byte, 1) != 1) {
            heldBack++; // the pty is full: the loader is far behind
            drain(loader, replies);
            usleep(1000);
        }
        stream += (char)byte;
        if (byte != 0xFF) {
            expected += (char)byte;
            shownSoFarTarget++;
        }
        if (i % 10 == 0) {
            drain(loader, replies);
            long long backlog = shownSoFarTarget - (long long)(screen.size() - before);
            maxBacklog = std::max(maxBacklog, backlog);
        }
        if (i == (long)(5 * baud / bitsPerByte))
            firstWindow = sampleProcess(loader.pid());
        if (i == count - (long)(5 * baud / bitsPerByte))
            lastWindowFrom = sampleProcess(loader.pid());
    }
    const long long lastSentUs = monotonicUs();
    ProcSample end = sampleProcess(loader.pid());
    long long caughtUpUs = -1;
    while (monotonicUs() - lastSentUs < 5000000) {
        drain(loader, replies);
        if (screen.size() - before >= expected.size()) {
            caughtUpUs = monotonicUs();
            break;
        }
        usleep(200);
    }
    usleep(100 * 1000);
    drain(loader, replies);

    const std::string shown = screen.substr(before);
    const long asks = std::count(stream.begin(), stream.end(), ':');
    std::string wantedReplies;
    for (long i = 0; i < asks; i++)
        wantedReplies += reply;
    long loss = (long)expected.size() - (long)shown.size();
    bool inOrder = shown == expected || isSubsequence(shown, expected);
    bool repliesRight = replies == wantedReplies;
    int status = loader.finish();

    printf("hexsend-9600 terminal step, %d s of random bytes (all 256 values) at 9600 baud 8N1\n", seconds);
    printf("  bytes from the board     %zu (%.0f per second)\n", stream.size(),
        stream.size() * 1e6 / (lastSentUs - t0));
    printf("  bytes shown              %zu of %zu expected (0xFF is never shown)\n", shown.size(), expected.size());
    printf("  loss                     %ld%s\n", loss, inOrder ? "" : " (and shown out of order or garbled)");
    printf("  ':' from the board       %ld\n", asks);
    printf("  replies sent             %zu bytes = %.2f replies, %s\n", replies.size(),
        replies.size() / (double)reply.size(), repliesRight ? "each /2000 CR, nothing else" : "NOT as expected");
    printf("  largest backlog          %lld bytes (%.1f ms of line time)\n", maxBacklog, maxBacklog * byteUs / 1000);
    printf("  shown after the last     %.1f ms\n", caughtUpUs < 0 ? -1.0 : (caughtUpUs - lastSentUs) / 1000.0);
    printf("  board held back          %lld times (the line's buffer was full)\n", heldBack);
    printf("  CPU, idle before         %.2f %% of one core\n", cpuPercent(idleFrom, start));
    printf("  CPU, first 5 s           %.2f %%\n", cpuPercent(start, firstWindow));
    printf("  CPU, last 5 s            %.2f %%\n", cpuPercent(lastWindowFrom, end));
    printf("  CPU, whole stream        %.2f %% (%ld ms in %.1f s)\n", cpuPercent(start, end), end.cpuMs - start.cpuMs,
        (end.atUs - start.atUs) / 1e6);
    printf("  RSS at start             %ld kB\n", start.rssKb);
    printf("  RSS at end               %ld kB (end/start %.3f)\n", end.rssKb,
        start.rssKb > 0 ? (double)end.rssKb / start.rssKb : 0.0);
    printf("  exit status after a key  %d\n", status);
    std::string errors = loader.errors();
    if (!errors.empty())
        printf("  standard error           %s", errors.c_str());
    return loss == 0 && inOrder && repliesRight && status == 0 ? 0 : 1;
}
