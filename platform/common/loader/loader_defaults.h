#pragma once

// How long the loader waits for the board when no key can end the wait
// (its standard input has ended) and no bound was given: the prompt wait
// at most this long, the terminal step until the board has been quiet this
// long. Short enough for a script, long enough for a board that restarts
// when its port opens.
const long long defaultPromptWaitMs = 10000;
const long long defaultQuietEndMs = 2000;

// A prompt wait on a console that has heard nothing this long says once
// what it waits for; the notice names this time.
const long long promptNoticeAfterMs = 3000;
