#pragma once
#include <string>

#include "sim/lcd/screen.h"

namespace lcdsim {

// The display as its user sees it, drawn with ANSI escape sequences: a frame
// around the rows, the cursor as an underline (cursor on) and a reverse,
// blinking block (blink on), and one status line below.
std::string drawFrame(const lcd::Screen& screen, const std::string& status);

// Redraws the frame in place on standard output, over the previous one.
class TerminalView {
public:
    ~TerminalView();
    void draw(const lcd::Screen& screen, const std::string& status);

private:
    int linesDrawn_ = 0;
};

} // namespace lcdsim
