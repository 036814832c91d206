// A program that waits for something that does not come sleeps: nothing
// wakes it until a byte, a key or a signal arrives. And where nothing can
// ever come (no port, and the keyboard at its end), it says so and ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>

#include "tests/e2e/reliability_support.h"
#include "tests/harness/proc_info.h"

using namespace harness;
using namespace reliability;

namespace {

struct Wait {
    const char* name;
    const char* program;
    std::map<std::string, std::string> com1; // COM1 as set, when not the test's line
    std::function<void(Setup&)> reach;
};

bool asleep(Setup& s)
{
    return waitUntil([&] { return sleepingInPoll(s.run->pid()); }, 3000);
}

const Wait waits[] = {
    {"hexsend, the board's prompt", "hexsend-9600", {}, [](Setup& s) { ASSERT_TRUE(s.console.waitFor("Anzahl")); }},
    {"hexsend, the terminal step", "hexsend-9600", {},
        [](Setup& s) {
            // The line drops what came before it was set up.
            ASSERT_TRUE(s.console.waitFor("Anzahl der Ports: 1\n\n\n"));
            s.line.send("=");
            ASSERT_TRUE(s.line.waitForBytes(3));
            s.line.send(":");
            ASSERT_TRUE(s.line.waitForBytes(3 + 6));
        }},
    {"hexsend, no port", "hexsend-9600", {{"COM1", ""}},
        [](Setup& s) { ASSERT_TRUE(s.console.waitFor("Anzahl der Ports: 0")); }},
    {"hexsend, a port naming nothing", "hexsend-9600", {{"COM1", "/nonexistent/tty"}},
        [](Setup& s) { ASSERT_TRUE(s.console.waitFor("Anzahl der Ports: 0")); }},
    {"panelctl, its menu", "panelctl", {}, [](Setup& s) { ASSERT_TRUE(s.console.waitFor("your choice: ")); }},
    {"panelctl, text entry", "panelctl", {},
        [](Setup& s) {
            ASSERT_TRUE(s.console.waitFor("your choice: "));
            s.console.type("e");
            ASSERT_TRUE(s.console.waitFor("ESC for abort"));
        }},
    {"linkprobe, its keys", "linkprobe", {},
        [](Setup& s) {
            s.console.type("c");
            ASSERT_TRUE(s.console.waitFor("'y' for prompt"));
        }},
};

// Counted by the kernel: a process asleep in a wait is never switched in or
// out, however busy the machine, so the count stays the same.
TEST(SilentWaits, NothingWakesAProgramWhileNothingComes)
{
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.name);
        reliability::Setup s;
        s.drive.write("file.hex", ":hi\n");
        auto env = s.env();
        for (auto& [key, value] : w.com1)
            env[key] = value;
        s.run = std::make_unique<Process>(w.program, s.console, env);
        w.reach(s);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(asleep(s));
        s.console.settle(100); // whatever was under way (a byte's end on the line) is over
        long before = contextSwitches(s.run->pid());
        s.console.settle(500);
        EXPECT_EQ(contextSwitches(s.run->pid()), before);
        EXPECT_TRUE(s.run->running());
        s.run->signal(SIGTERM);
        EXPECT_EQ(s.run->wait(), 128 + SIGTERM);
    }
}

// The loader waits for the board's prompt or a key; with no port and the
// keyboard at its end, neither can come; panelctl waits for a key at its
// menu. Each ends, and its last word, after the port's, reads as how it
// ends, not as another cause. linkprobe asks for its key before it sets
// the line up: nothing was told before, and the keyboard's end is the
// cause, said so (as with a port: tests/e2e/reliability_ways_out_test.cpp).
TEST(SilentWaits, NoPortAndNoKeyboardEndTheProgram)
{
    const std::string asWell = "keyboard input ended as well, so the program ends here\n";
    const struct {
        const char* program;
        std::string lastWord;
    } cases[] = {{"hexsend-9600", asWell}, {"panelctl", asWell}, {"linkprobe", "keyboard input ended\n"}};
    for (const auto& c : cases)
        for (const char* com1 : {"", "/nonexistent/tty", "unset"}) {
            SCOPED_TRACE(std::string(c.program) + " COM1=" + com1);
            TempDir drive;
            std::vector<std::string> command{programPath(c.program)};
            if (std::string(com1) == "unset") // the machine's own UART, and this one has none for tests
                command.insert(command.begin(), {"/usr/bin/env", "-u", "COM1", "COM2=", "COM3=", "COM4="});
            int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
            Process run(command, {{"COM1", std::string(com1) == "unset" ? "" : com1}, {"DRIVE_D", drive.path()}},
                devNull, devNull);
            close(devNull);
            EXPECT_EQ(run.wait(5000), 1);
            const std::string& errors = run.errors();
            if (c.lastWord == asWell) {
                EXPECT_EQ(errors.rfind("COM1", 0), 0u) << "the port's word comes first: " << errors;
                size_t tail = errors.size() - std::min(errors.size(), c.lastWord.size());
                EXPECT_EQ(errors.substr(tail), c.lastWord) << errors;
            } else {
                EXPECT_EQ(errors, c.lastWord);
            }
        }
}

} // namespace
