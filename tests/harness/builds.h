#pragma once
#include <ostream>
#include <string>
#include <vector>

// The programs of the build table (programs.cmake), so that a test that goes
// over the builds takes them from there.
namespace harness {

struct Build {
    std::string name;    // the Linux and Windows file name
    std::string dosName; // the .COM file
    std::string kind;    // loader, console or probe
    unsigned baud;       // a loader's speed, from its line parameter byte; else 0
    bool isLoader() const { return kind == "loader"; }
    // The DOS name without its extension, fit for a test's name.
    std::string dosStem() const { return dosName.substr(0, dosName.find('.')); }
};

inline void PrintTo(const Build& b, std::ostream* os)
{
    *os << b.name;
}

// Every program, in the table's order.
std::vector<Build> allBuilds();
// The loader's builds, slowest first.
std::vector<Build> loaderBuilds();
Build slowestLoader();
Build fastestLoader();

} // namespace harness
