#pragma once

// How long the loader waits for the board when no key can end the wait
// (standard input has ended), or always when set on the command line: the
// prompt wait at most `promptWaitMs`, the terminal step until the board
// has been quiet for `quietEndMs`. Short enough for a script, long enough
// for a board that restarts when its port opens.
const long long defaultPromptWaitMs = 10000;
const long long defaultQuietEndMs = 2000;

void setPromptWait(long long ms);
void setQuietEnd(long long ms);
