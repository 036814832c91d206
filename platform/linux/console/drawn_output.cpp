#include "platform/linux/console/drawn_output.h"

#include <stdint.h>
#include <sys/types.h>

#include "platform/common/console/pc_glyphs.h"
#include "platform/linux/console/screen_line.h"
#include "platform/linux/console/signal_keys.h"
#include "platform/linux/system/held_output.h"
#include "platform/linux/system/whole_write.h"

namespace {

ssize_t writeToStream(void* cookie, const char* bytes, size_t length)
{
    signalKeysOtherStep();
    return writeDrawn((int)(intptr_t)cookie, bytes, length) ? (ssize_t)length : -1;
}

} // namespace

bool writeDrawn(int fd, const char* bytes, size_t length)
{
    screenLineNote(bytes, length);
    char drawn[1024];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (used + 4 > sizeof drawn) { // room for the longest glyph
            if (!heldWrite(fd, drawn, used) && writeWhole(fd, drawn, used) < used)
                return false; // the terminal has gone: nothing to show it on
            used = 0;
        }
        const char* glyph = pcGlyph((unsigned char)bytes[i]);
        if (!glyph) {
            drawn[used++] = bytes[i];
            continue;
        }
        while (*glyph)
            drawn[used++] = *glyph++;
    }
    return heldWrite(fd, drawn, used) || writeWhole(fd, drawn, used) == used;
}

FILE* openDrawnStream(int fd)
{
    cookie_io_functions_t io = {};
    io.write = writeToStream;
    return fopencookie((void*)(intptr_t)fd, "w", io);
}
