// What the terminal is sent for bytes from the line: valid UTF-8, and no
// control but the five a PC's screen acts on too (BEL, BS, TAB, LF, CR); no
// Esc, no DEL, no C1 control, so no byte can command the user's terminal.
#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/linux/console/drawn_output.h"
#include "tests/fuzz/check.h"

namespace {

// Checks `s` byte by byte as a terminal would take it.
void checkHarmless(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        unsigned char b = (unsigned char)s[i];
        if (b < 0x80) {
            check(b >= 0x20 ? b != 0x7F : b == '\a' || b == '\b' || b == '\t' || b == '\n' || b == '\r');
            i++;
            continue;
        }
        size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        check(length > 0 && i + length <= s.size());
        unsigned long code = b & (0x7F >> length);
        for (size_t k = 1; k < length; k++) {
            check(((unsigned char)s[i + k] & 0xC0) == 0x80);
            code = code << 6 | ((unsigned char)s[i + k] & 0x3F);
        }
        check(code > 0x9F); // no C1 control
        i += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static int fd = memfd_create("drawn", MFD_CLOEXEC);
    check(fd >= 0);
    check(ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0);
    check(writeDrawn(fd, (const char*)bytes, size));
    off_t length = lseek(fd, 0, SEEK_CUR);
    std::string shown(size_t(length), '\0');
    check(pread(fd, &shown[0], shown.size(), 0) == (ssize_t)shown.size());
    checkHarmless(shown);
    check(shown.size() >= size);
    return 0;
}
