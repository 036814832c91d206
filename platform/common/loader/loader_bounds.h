#pragma once
#include "platform/common/loader/loader_defaults.h"

// Bounds given on the command line: they hold where a key could end the
// loader's waits too, where otherwise only a key ends them.
void setPromptWait(long long ms);
void setQuietEnd(long long ms);

// The bound in ms of the prompt wait, and of the terminal step, -1 for
// none: the one given, else once `keyboardEnded` (no key can end the wait)
// the default.
long long promptWaitBoundMs(bool keyboardEnded);
long long quietEndBoundMs(bool keyboardEnded);

// The bound on the loader's whole run, from its start, in ms; -1 for none.
void setRunBound(long long ms);
long long runBoundMs();
