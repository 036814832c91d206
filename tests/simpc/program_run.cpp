#include "tests/simpc/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "serial/serial.h"
#include "tests/simpc/sim_pc.h"

namespace simpc {

// A program starts with the serial layer's globals zero; in one test
// process they would otherwise carry over from the run before.
static void freshlyLoaded()
{
    for (unsigned short& p : Ports)
        p = 0;
    PortAnz = 0;
}

static bool capturing = false;

// A program that calls exit where the test expects it to return takes the
// whole test process with it; say so, with what it wrote, instead of
// vanishing with its output still in the capture files.
static void exitDuringRun()
{
    if (!capturing)
        return;
    capturing = false;
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    fprintf(stderr,
        "simulated PC: the program called exit during a run expected to return\n"
        "its standard output:\n%s\nits standard error:\n%s\n",
        out.c_str(), err.c_str());
}

Run runProgram(int (*entry)())
{
    static const bool guarded = atexit(exitDuringRun) == 0;
    (void)guarded;
    Run run;
    freshlyLoaded();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    capturing = true;
    try {
        run.status = entry();
    } catch (const Halt& h) {
        run.halt = h.what();
    }
    capturing = false;
    run.err = testing::internal::GetCapturedStderr();
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

static void reportLine()
{
    fprintf(stderr, "simulated line got: %s\n", hex(pc().sent()).c_str());
}

int runToExit(int (*entry)())
{
    freshlyLoaded();
    if (!freopen("/dev/null", "w", stdout))
        return -2;
    atexit(reportLine);
    return entry();
}

std::string hex(const std::string& bytes)
{
    if (bytes.empty())
        return "nothing";
    std::string text;
    char byte[4];
    for (char b : bytes) {
        snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(b));
        if (!text.empty())
            text += ' ';
        text += byte;
    }
    return text;
}

} // namespace simpc
