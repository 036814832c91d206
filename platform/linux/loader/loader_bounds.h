#pragma once
// Bounds given on the command line, which hold on a terminal too: the loader
// takes them as every backend does (platform/common/loader_bounds).
#include "platform/common/loader_bounds.h"
