#include "tests/harness/display_process.h"

#include "tests/harness/read_text.h"
#include "tests/harness/state_file.h"

namespace harness {

DisplayProcess::DisplayProcess(const std::string& size)
    : display_("lcdsim",
          {"--no-draw", "--size", size, "--link", dir_.path() + "/line", "--state", dir_.path() + "/state"},
          dir_.path() + "/line")
{
}

std::string DisplayProcess::state() const
{
    return readText(dir_.path() + "/state");
}

std::string DisplayProcess::field(const std::string& name) const
{
    return stateField(dir_.path() + "/state", name);
}

bool DisplayProcess::waitFor(const std::string& name, const std::string& value, int timeoutMs) const
{
    return waitForStateField(dir_.path() + "/state", name, value, timeoutMs);
}

} // namespace harness
