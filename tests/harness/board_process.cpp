#include "tests/harness/board_process.h"

#include "tests/harness/byte_log.h"
#include "tests/harness/read_text.h"

namespace harness {

namespace {

std::vector<std::string> boardArgs(const TempDir& files, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--link", files.path() + "/link", "--log", files.path() + "/log"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

} // namespace

std::string sampleHexFile()
{
    return readText(HARNESS_SOURCE_DIR "/sim/board/samples/hello2000.hex");
}

BoardProcess::BoardProcess(const std::vector<std::string>& options, int keys)
    : board_("boardsim", boardArgs(files_, options), files_.path() + "/link", keys)
{
}

std::vector<Line::Byte> BoardProcess::received() const
{
    return readByteLog(files_.path() + "/log");
}

std::string BoardProcess::receivedText() const
{
    return textOf(received());
}

bool BoardProcess::waitForReceivedTail(const std::string& tail, int timeoutMs) const
{
    return waitForByteLogTail(files_.path() + "/log", tail, timeoutMs);
}

} // namespace harness
