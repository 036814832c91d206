// putch: straight to the keyboard's terminal, as a PC writes to its screen.
#include <stdio.h>
#include <unistd.h>

#include "console/console.h"
#include "platform/linux/console_terminal.h"

namespace {

// A PC's screen shows most control codes as glyphs; a terminal would take
// them as commands instead (Esc starts a sequence that swallows the next
// characters, SO switches the character set). Bell, backspace, tab, line
// feed and carriage return act as they do on the PC.
const char* const controlGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", 0,   0,   0,   0,   "♂", "♀", 0,   "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

void writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n <= 0)
            return; // the terminal has gone: nothing to show it on
        bytes += n;
        length -= n;
    }
}

} // namespace

void putch(int c)
{
    int fd = consoleOutFd();
    if (fd < 0) {
        putchar(c);
        return;
    }
    if (stdoutIsTerminal())
        fflush(stdout);
    unsigned char byte = (unsigned char)c;
    const char* glyph = byte < 32 ? controlGlyphs[byte] : byte == 0x7F ? "⌂" : 0;
    if (glyph) {
        size_t length = 0;
        while (glyph[length])
            length++;
        writeAll(fd, glyph, length);
    } else {
        writeAll(fd, (const char*)&byte, 1);
    }
}
