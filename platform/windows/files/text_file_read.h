#pragma once

// Whether the last text file closed had been read to its end without a
// failure, and was not empty: every byte of it went to the program.
bool textLastReadWhole();
