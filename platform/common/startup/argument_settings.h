#pragma once
#include "platform/common/startup/command_line_answer.h"

// What the arguments set that is the same on every target: FILE standing for
// the loader's d:\file.hex, and the loader's bounds. The port (an
// environment setting) and --list are each backend's own.
void applyArgumentSettings(const CommandLineAnswer& answer);
