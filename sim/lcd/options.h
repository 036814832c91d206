#pragma once
#include <string>

#include "sim/lcd/geometry.h"

namespace lcdsim {

struct Options {
    lcd::Geometry geometry;
    std::string linkFile;  // where to write the pty's path
    std::string tcpHost;   // empty: a pty of our own
    int tcpPort = 0;
    std::string stateFile;
    std::string logFile;
    bool draw = true;
    bool help = false;
    bool version = false;
};

// False with a message in `error` when the arguments make no sense.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const usageText;

} // namespace lcdsim
