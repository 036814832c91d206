#pragma once
#include "platform/common/loader_defaults.h"

// Bounds given on the command line: they hold on a console too, where
// otherwise only a key ends the loader's waits.
void setPromptWait(long long ms);
void setQuietEnd(long long ms);
