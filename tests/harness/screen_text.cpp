#include "tests/harness/screen_text.h"

namespace harness {

std::string shownOnScreen(const std::string& bytes)
{
    static const char* const glyphs[32] = {
        " ", "☺", "☻", "♥", "♦", "♣", "♠", "\a", "\b", "\t", "\n", "♂", "♀", "\r", "♫", "☼",
        "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    };
    std::string shown;
    for (unsigned char c : bytes) {
        if (c < 32)
            shown += glyphs[c];
        else if (c == 0x7F)
            shown += "⌂";
        else
            shown += (char)c;
    }
    return shown;
}

} // namespace harness
