#include "tests/harness/builds.h"

#include <algorithm>

#include "platform/common/lines/line_params.h"
#include "tests/harness/program_table.h"

namespace harness {

std::vector<Build> allBuilds()
{
    std::vector<Build> builds;
    for (const ProgramRow& row : programRows) {
        Build b{row.name, row.dosName, row.kind, 0};
        if (b.isLoader())
            b.baud = decodeLineParams(row.lineParam).baud;
        builds.push_back(b);
    }
    return builds;
}

std::vector<Build> loaderBuilds()
{
    std::vector<Build> loaders;
    for (const Build& b : allBuilds())
        if (b.isLoader())
            loaders.push_back(b);
    std::stable_sort(loaders.begin(), loaders.end(), [](const Build& a, const Build& b) { return a.baud < b.baud; });
    return loaders;
}

Build slowestLoader()
{
    return loaderBuilds().front();
}

Build fastestLoader()
{
    return loaderBuilds().back();
}

} // namespace harness
