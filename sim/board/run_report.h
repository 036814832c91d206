#pragma once
#include <cstdint>
#include <string>

#include "sim/board/memory_image.h"

namespace board {

// The last line of every run, so a watcher knows the run is over.
extern const char* const runEndLine;

// What the board puts on the line when told to run the program at `address`:
// "run 2000", the block loaded there (a dump of its start, its length and
// sum) and the end line. The board has no CPU model; the dump shows that the
// bytes arrived as sent.
std::string runReport(const MemoryImage& memory, uint16_t address);

} // namespace board
