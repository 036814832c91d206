// A COMn setting that names nothing a program can use: a message naming the
// setting, its value and why, and the port counts as missing, as an unset
// one would. A value is never cut short to fit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>

#include "platform/linux/ports/port_example.h"
#include "tests/e2e/reliability_support.h"
#include "tests/harness/read_text.h"

using namespace harness;
using namespace reliability;

namespace {

const std::string noPorts = "\nPort #0: 0\nAnzahl der Ports: 0\n";

// hexsend-9600 on a console with COM1 as given: it reports no port, says
// why, and ends on a key as a loader without a prompt does: status 1, as
// nothing was loaded.
// `byOption`: given as -p instead.
std::string refusalFor(const std::string& com1, bool byNobody = false, bool byOption = false)
{
    Console console;
    std::vector<std::string> command = {programPath("hexsend-9600")};
    if (byOption)
        command.insert(command.end(), {"-p", com1});
    if (byNobody)
        command = asNobody(command);
    TempDir drive;
    std::map<std::string, std::string> env = {{"DRIVE_D", drive.path()}};
    if (!byOption)
        env["COM1"] = com1;
    Process run(command, env, console.programSide(), console.programSide());
    EXPECT_TRUE(console.waitFor(noPorts + "\n\n")) << console.output();
    EXPECT_TRUE(run.waitForErrors("\n"));
    console.type("k");
    EXPECT_EQ(run.wait(), 1);
    const std::string& errors = run.errors();
    // What follows the refusal is the loader's own word on the prompt and file.
    return errors.substr(0, errors.find('\n') + 1);
}

TEST(PortSettings, ASettingThatNamesNoUsableDeviceIsRefusedWithItsReason)
{
    TempDir dir;
    dir.write("plain", "not a device\n");
    mkfifo(dir.file("fifo").c_str(), 0644);
    ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
    const struct {
        std::string value;
        std::string reason;
    } cases[] = {
        {"/dev/nonexistent", "no such file"},
        {dir.file("plain"), "a regular file, not a character device"},
        {dir.path(), "a directory, not a character device"},
        {dir.file("fifo"), "a FIFO, not a character device"},
        {dir.file("dangling"), "a link to " + dir.file("gone") + ", which does not exist"},
        {"telnet://127.0.0.1:23", "use rfc2217:// (telnet that sets the line) or tcp:// (raw bytes)"},
        {"Telnet://127.0.0.1:23", "use rfc2217:// (telnet that sets the line) or tcp:// (raw bytes)"},
        // The user's own terminal, by each of its names: not a line.
        {"/dev/tty", "this is the program's own terminal"},
        {"/proc/self/fd/0", "this is the program's own terminal"},
        {"/dev/stdin", "this is the program's own terminal"},
        {"/dev/zero", "a character device, but not a terminal (no serial line)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(refusalFor(c.value), "COM1=" + c.value + ": " + c.reason + "; the port counts as missing\n");
    }
    // Given on the command line, the message names it as given.
    EXPECT_EQ(refusalFor(dir.file("ttyUSB7"), false, true),
        "-p " + dir.file("ttyUSB7") + ": no such file; the port counts as missing\n");
    // Empty, as from a script's $(...) that found nothing: still -p, not a
    // COM1 the user never set.
    EXPECT_EQ(refusalFor("", false, true), std::string("-p \"\": an empty value names no serial device; give -p the port (-p ") +
                                              portExample + ", ...; --list shows this machine's)\n");
}

// A value with control characters (an ESC that would start a terminal
// command, a C1 control, a byte that is not UTF-8) is shown escaped in
// every message; printable UTF-8 stays as it is.
TEST(PortSettings, ControlCharactersInAValueAreShownEscaped)
{
    EXPECT_EQ(refusalFor("/dev/\x1b[31mred\x07"), "COM1=/dev/\\x1B[31mred\\x07: no such file; the port counts as missing\n");
    EXPECT_EQ(refusalFor("/dev/\xc2\x9b" "2J-\xff-\xc3\xa9"),
        "COM1=/dev/\\xC2\\x9B2J-\\xFF-\xc3\xa9: no such file; the port counts as missing\n");

    Console console;
    const std::string address = "tcp://127.0.0.1:\x1b]0;title\x07";
    Process run("linkprobe", console, {{"COM1", address}});
    console.type("c");
    EXPECT_EQ(run.wait(), 1);
    EXPECT_EQ(run.errors(), "COM1 (tcp://127.0.0.1:\\x1B]0;title\\x07): cannot connect: the address must have the form host:port\n");

    // The drive's setting, named when the file cannot be opened, likewise.
    Console loaderConsole;
    Process loader("hexsend-9600", loaderConsole, {{"DRIVE_D", "/nowhere\x1b[31m"}});
    ASSERT_TRUE(loaderConsole.waitFor(noPorts + "\n\n"));
    loaderConsole.type("k");
    EXPECT_EQ(loader.wait(), 1); // nothing was loaded
    EXPECT_NE(loader.errors().find("d:\\file.hex: DRIVE_D=/nowhere\\x1B[31m: no such directory\n"), std::string::npos)
        << loader.errors();
}

// A device the user may not open: the message names the group to join, but
// only where joining it would help; never the superuser's group.
TEST(PortSettings, ADeviceTheUserMayNotOpenNamesItsGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the loader as another user";
    group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    const std::string join = "dialout: the user must be in it (sudo adduser $USER dialout, then log in again)";
    const struct {
        gid_t group;
        mode_t mode;
        std::string reason;
    } cases[] = {
        {dialout->gr_gid, 0660, "permission denied; the device belongs to the group " + join},
        {dialout->gr_gid, 0620, "permission denied; the device (group dialout, mode 0620) is not open to reading "
                                "and writing by its group either"},
        {0, 0660, "permission denied; the device (group root, mode 0660) is open only to its owner and the "
                  "superuser's group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Line line;
        ASSERT_EQ(chown(line.path().c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod(line.path().c_str(), c.mode), 0);
        EXPECT_EQ(refusalFor(line.path(), true),
            "COM1=" + line.path() + ": " + c.reason + "; the port counts as missing\n");
    }
}

// A long path is used whole: a link to the line 300 characters long
// reaches that line, and one longer than any path may be is refused.
TEST(PortSettings, NoPathIsCutShort)
{
    TempDir dir;
    Line line;
    std::string longDir = dir.file(std::string(200, 'd'));
    ASSERT_EQ(mkdir(longDir.c_str(), 0755), 0);
    std::string link = longDir + "/" + std::string(300 - longDir.size() - 1, 'l');
    ASSERT_EQ(link.size(), 300u);
    ASSERT_EQ(symlink(line.path().c_str(), link.c_str()), 0);
    {
        Console console;
        Process run("linkprobe", console, {{"COM1", link}});
        ASSERT_TRUE(console.waitFor("9600\n"));
        console.type("ay");
        EXPECT_TRUE(line.waitForBytes(1));
        console.type("x");
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(line.receivedText(), "\r");
        EXPECT_EQ(run.errors(), "");
    }
    const std::string tooLong = "/" + std::string(5000, 'x');
    EXPECT_EQ(refusalFor(tooLong), "COM1: the value is 5001 characters long, more than a path may be (4095); "
                                   "the port counts as missing\n");
}

// A URL's scheme is the same whatever its case: TCP:// and RFC2217:// name
// network ports (as --list shows, connecting to nothing), not files.
TEST(PortSettings, SchemesAreTakenWhateverTheirCase)
{
    for (const std::string value : {"TCP://127.0.0.1:9", "Rfc2217://[::1]:9", "tcp://localhost:9"}) {
        SCOPED_TRACE(value);
        TempDir dir;
        std::string outPath = dir.file("stdout");
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Process run({programPath("hexsend-9600"), "--list"}, {{"COM1", value}}, -1, out);
        close(out);
        ASSERT_EQ(run.wait(), 0) << run.errors();
        EXPECT_NE(readText(outPath).find("\n  COM1  " + value + "\n"), std::string::npos) << readText(outPath);
    }
}

} // namespace

namespace {

// What a setting holds reaches the terminal escaped in --list too, both as
// the port it names and in the reason it names none: a value cannot drive
// the user's terminal.
TEST(PortSettings, ListShowsControlCharactersOfASettingEscaped)
{
    struct Case {
        std::string value, shown;
    } cases[] = {
        {"tcp://127.0.0.1:9\x1b[2J", "  COM1  tcp://127.0.0.1:9\\x1B[2J\n"},
        {"telnet://\x1b[2J:23", "  COM1  none: COM1=telnet://\\x1B[2J:23: use rfc2217://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TempDir dir;
        std::string outPath = dir.file("stdout");
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Process run({programPath("hexsend-9600"), "--list"}, {{"COM1", c.value}}, -1, out);
        close(out);
        ASSERT_EQ(run.wait(), 0) << run.errors();
        std::string listed = readText(outPath);
        EXPECT_NE(listed.find(c.shown), std::string::npos) << listed;
        EXPECT_EQ(listed.find('\x1b'), std::string::npos) << listed;
    }
}

} // namespace
