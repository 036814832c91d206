#include "tests/cpu/cpu_board.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

#include "sim/board/hex_record.h"
#include "tests/harness/byte_log.h"
#include "tests/harness/proc_info.h"
#include "tests/harness/pty.h"
#include "tests/harness/read_text.h"

using namespace harness;

namespace {

std::vector<std::string> boardArgs(const TempDir& files, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--link", files.file("link"), "--log", files.file("log")};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

} // namespace

CpuBoard::CpuBoard(const std::vector<std::string>& options, int keys)
    : board_("cpuboard", boardArgs(files_, options), files_.file("link"), keys)
{
}

std::string CpuBoard::receivedText() const { return textOf(readByteLog(files_.file("log"))); }

bool CpuBoard::waitForReceivedTail(const std::string& tail, int timeoutMs) const
{
    return waitForByteLogTail(files_.file("log"), tail, timeoutMs);
}

std::vector<pid_t> CpuBoard::simulators()
{
    std::vector<pid_t> pids;
    const std::string& text = board_.errors();
    const std::string mark = "simulator pid ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        pids.push_back(pid_t(std::stol(text.substr(at + mark.size()))));
    return pids;
}

std::vector<CpuBoard::PinChange> CpuBoard::pinChanges() const
{
    std::vector<PinChange> changes;
    std::istringstream lines(readText(files_.file("log")));
    std::string line;
    while (std::getline(lines, line)) {
        long long at = 0;
        unsigned pins = 0;
        if (std::sscanf(line.c_str(), "# P1 %lld %x", &at, &pins) == 2)
            changes.push_back({at, pins});
    }
    return changes;
}

PcEnd::PcEnd(const std::string& path)
{
    // Non-blocking: a board that stops reading or writing fails the test
    // at its deadline instead of holding it.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return;
    termios tio;
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B9600);
    tcsetattr(fd_, TCSANOW, &tio);
    tcflush(fd_, TCIOFLUSH);
}

PcEnd::~PcEnd()
{
    if (fd_ >= 0)
        close(fd_);
}

void PcEnd::send(const std::string& bytes)
{
    size_t done = 0;
    long long end = monotonicUs() + 10000000;
    while (fd_ >= 0 && done < bytes.size() && monotonicUs() < end) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p = {fd_, POLLOUT, 0};
        poll(&p, 1, 20);
    }
}

bool PcEnd::waitFor(const std::string& text, int timeoutMs, size_t from)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    while (received_.size() < from || received_.find(text, from) == std::string::npos) {
        long long left = end - monotonicUs();
        if (left <= 0 || fd_ < 0)
            return false;
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, int(left / 1000) + 1) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0)
            received_.append(buf, size_t(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
    return true;
}

bool processAlive(pid_t pid)
{
    char state = processState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

bool allEnded(const std::vector<pid_t>& pids, int timeoutMs)
{
    long long end = monotonicUs() + timeoutMs * 1000LL;
    for (;;) {
        bool any = false;
        for (pid_t pid : pids)
            any = any || processAlive(pid);
        if (!any)
            return true;
        if (monotonicUs() >= end)
            return false;
        usleep(10000);
    }
}

bool loadAndRun(PcEnd& line, const std::string& hexFile)
{
    if (!line.waitFor(monitorGreeting))
        return false;
    size_t from = line.received().size();
    line.send(hexFile);
    if (!line.waitFor(" 0 errors\r\n:", 15000, from))
        return false;
    line.send("/2000\r");
    return line.waitFor("/2000\r\n", 5000, from);
}

std::string sampleProgram() { return readText(CPU_SAMPLE); }
std::string blinkSample() { return readText(CPU_BLINK_SAMPLE); }
std::string testProgram(const std::string& name) { return readText(std::string(CPU_TEST_PROGRAMS) + "/" + name + ".ihx"); }

HexCounts countsOf(const std::string& hexFile)
{
    HexCounts counts;
    std::istringstream lines(hexFile);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line == "\r")
            continue;
        board::HexRecord record = board::parseRecord(line);
        ++counts.records;
        if (record.type == board::recordData)
            counts.bytes += record.data.size();
    }
    return counts;
}
